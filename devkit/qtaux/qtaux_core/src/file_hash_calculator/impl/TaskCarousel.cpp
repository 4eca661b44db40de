#include "file_hash_calculator/impl/TaskCarousel.h"

#include "file_hash_calculator/impl/FileHashCalculatorTask.h"

namespace qtaux_core_file_hash_calculator_impl {

TaskCarousel::~TaskCarousel()
{
    qDeleteAll(m_tasks.takeAll());
}

void TaskCarousel::addTask(FileHashCalculatorTask *task)
{
    m_tasks.add(task);
    scheduleService();
}

// Every add starts one chain of service calls and a chain ends only at a call
// that finds no task, so at least as many chains run as tasks are pending.
void TaskCarousel::onService()
{
    FileHashCalculatorTask *task = m_tasks.next();
    if (!task)
        return;
    task->onService();
    if (task->isFinished()) {
        m_tasks.remove(task);
        task->deleteLater();
    }
    scheduleService();
}

void TaskCarousel::scheduleService()
{
    QMetaObject::invokeMethod(this, &TaskCarousel::onService, Qt::QueuedConnection);
}

} // namespace qtaux_core_file_hash_calculator_impl

#include "moc_TaskCarousel.cpp"
