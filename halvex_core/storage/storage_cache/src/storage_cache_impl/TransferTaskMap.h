#pragma once

#include <QList>
#include <QMap>

#include <functional>
#include <memory>

namespace storage_cache_impl {

// The whole table of one kind of transfer task, by attachment id, for the
// upload and the download task caches alike. Loaded whole on first need; the
// table is read before anything is kept, so a failed read leaves it unloaded.
template<typename Task> class TransferTaskMap
{
public:
    using SelectAll = std::function<QList<Task>()>;

    explicit TransferTaskMap(SelectAll selectAll)
        : m_selectAll(std::move(selectAll))
    {
    }

    // After the table's insert; a later task of the id replaces the stored one.
    void onInserted(const Task &task) { taskMap()->insert(task.attachmentId(), task); }
    // After the table's update, which changes nothing for a missing row.
    void onUpdated(const Task &task)
    {
        QMap<qint64, Task> *tasks = taskMap();
        const auto it = tasks->find(task.attachmentId());
        if (it != tasks->end())
            it.value() = task;
    }
    void onDeleted(qint64 attachmentId) { taskMap()->remove(attachmentId); }
    // The null task when absent.
    Task find(qint64 attachmentId) { return taskMap()->value(attachmentId); }
    // Ascending attachment id.
    QList<Task> selectAll() { return taskMap()->values(); }

    void clear() { m_taskMap.reset(); }
    qsizetype size() const { return m_taskMap ? m_taskMap->size() : 0; }

private:
    QMap<qint64, Task> *taskMap()
    {
        if (!m_taskMap) {
            auto tasks = std::make_unique<QMap<qint64, Task>>();
            for (const Task &task : m_selectAll())
                tasks->insert(task.attachmentId(), task);
            m_taskMap = std::move(tasks);
        }
        return m_taskMap.get();
    }

    SelectAll m_selectAll;
    std::unique_ptr<QMap<qint64, Task>> m_taskMap;
};

} // namespace storage_cache_impl
