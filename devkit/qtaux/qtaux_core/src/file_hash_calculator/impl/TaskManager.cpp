/*
 * Keeps the worker thread and the TaskCarousel moved onto it in a function-local static, built on
 * the first instance() call. At static destruction the thread is quit and joined before the
 * carousel is deleted, and the carousel then deletes the tasks still pending.
 */
#include "file_hash_calculator/impl/TaskManager.h"

#include "MonitoredThread.h"
#include "file_hash_calculator/impl/FileHashCalculatorTask.h"
#include "file_hash_calculator/impl/TaskCarousel.h"

namespace qtaux_core_file_hash_calculator_impl {

TaskManager &TaskManager::instance()
{
    static TaskManager manager;
    return manager;
}

TaskManager::TaskManager()
    : m_workerThread(new MonitoredThread())
    , m_carousel(new TaskCarousel())
{
    m_workerThread->setObjectName(
            QStringLiteral("qtaux_core_file_hash_calculator_impl::TaskManager::m_workerThread"));
    m_carousel->moveToThread(m_workerThread);
    m_workerThread->start(QThread::InheritPriority);
}

TaskManager::~TaskManager()
{
    m_workerThread->quit();
    m_workerThread->wait();
    delete m_carousel;
    delete m_workerThread;
}

void TaskManager::add(FileHashCalculatorTask *task)
{
    // Moved from the thread it was created on before queuing, since the carousel runs the task's
    // onService on the worker thread.
    task->moveToThread(m_workerThread);
    m_carousel->addTask(task);
}

QObject *TaskManager::worker() const
{
    return m_carousel;
}

} // namespace qtaux_core_file_hash_calculator_impl
