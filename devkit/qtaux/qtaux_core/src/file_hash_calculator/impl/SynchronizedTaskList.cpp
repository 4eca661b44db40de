/*
 * Guards the task list and the round-robin position with one mutex, shared by the owner's and the
 * worker thread.
 */
#include "file_hash_calculator/impl/SynchronizedTaskList.h"

#include <QDebug>

#include <utility>

namespace qtaux_core_file_hash_calculator_impl {

bool SynchronizedTaskList::add(FileHashCalculatorTask *task)
{
    QMutexLocker locker(&m_mutex);
    if (m_tasks.contains(task)) {
        qCritical() << "Already contains this task";
        return false;
    }
    m_tasks.append(task);
    return true;
}

FileHashCalculatorTask *SynchronizedTaskList::next()
{
    QMutexLocker locker(&m_mutex);
    const int index = m_nextIndex;
    FileHashCalculatorTask *task = index >= 0 && index < m_tasks.size() ? m_tasks[index] : nullptr;
    // With three tasks, calls return indices 0, 1, 2 and then 0 again. If removals leave the
    // position past the end, the call returns null and the position resets to 0.
    m_nextIndex = index + 1 < m_tasks.size() ? index + 1 : 0;
    return task;
}

void SynchronizedTaskList::remove(FileHashCalculatorTask *task)
{
    QMutexLocker locker(&m_mutex);
    m_tasks.removeAll(task);
}

QList<FileHashCalculatorTask *> SynchronizedTaskList::takeAll()
{
    QMutexLocker locker(&m_mutex);
    m_nextIndex = 0;
    return std::exchange(m_tasks, {});
}

} // namespace qtaux_core_file_hash_calculator_impl
