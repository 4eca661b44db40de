#pragma once

#include "entity_sets/FlatSet.h"

#include "storage/AttachmentDao.h"
#include "storage/Storage.h"

#include <QDebug>
#include <QList>

#include <functional>

namespace engine_impl {

// The rules that the upload and the download task engines share, written once
// over a Kind that names the task class, its DAO operations and its three
// event classes (see AttachmentUploadTaskEngineImpl.cpp). Announce is called
// with the event of its own class, so that it can be held as that class.
template<typename Kind> class AttachmentTransferTaskRules
{
public:
    using Task = typename Kind::Task;

    // Refused for a missing attachment and for one that has a task already.
    template<typename Announce>
    static void create(storage::Storage *storage, const Task &task, const Announce &announce)
    {
        const auto attachment
            = storage->attachmentDao()->findAttachmentByAttachmentId(task.attachmentId());
        if (attachment.isNull()) {
            qCritical() << "Attachment not found by attachmentId=" << task.attachmentId();
            return;
        }
        auto *dao = Kind::dao(storage);
        if (!(dao->*Kind::find)(task.attachmentId()).isNull()) {
            qCritical().noquote() << QLatin1String(Task::className)
                    + QLatin1String(" is already created for this attachment:")
                                  << attachment.toString();
            return;
        }
        (dao->*Kind::insert)(task);
        announce(typename Kind::CreatedEvent(task, attachment));
    }

    template<typename Announce>
    static void update(storage::Storage *storage, const Task &task, const Announce &announce)
    {
        auto *dao = Kind::dao(storage);
        const Task oldTask = (dao->*Kind::find)(task.attachmentId());
        if (oldTask.isNull()) {
            logNotFound(task.attachmentId());
            return;
        }
        (dao->*Kind::update)(task);
        announce(typename Kind::UpdatedEvent(task, oldTask));
    }

    template<typename Announce>
    static void remove(storage::Storage *storage, qint64 attachmentId, const Announce &announce)
    {
        auto *dao = Kind::dao(storage);
        const Task task = (dao->*Kind::find)(attachmentId);
        if (task.isNull()) {
            logNotFound(attachmentId);
            return;
        }
        (dao->*Kind::remove)(attachmentId);
        announce(typename Kind::DeletedEvent(task));
    }

    // In the order of the tasks, through the engine's own delete; ids without
    // a task are ignored.
    static void removeTasksOfAttachments(const QList<Task> &tasks,
                                         const QList<qint64> &attachmentIds,
                                         const std::function<void(qint64)> &removeOne)
    {
        const persistent_data_entities::FlatSet<qint64> wanted(attachmentIds);
        for (const Task &task : tasks) {
            if (wanted.contains(task.attachmentId()))
                removeOne(task.attachmentId());
        }
    }

private:
    static void logNotFound(qint64 attachmentId)
    {
        qCritical().noquote() << QLatin1String(Task::className)
                + QLatin1String(" not found by attachmentId=")
                              << attachmentId;
    }
};

} // namespace engine_impl
