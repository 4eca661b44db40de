#pragma once

#include "file_hash_calculator/impl/SynchronizedTaskList.h"

#include <QObject>

namespace qtaux_core_file_hash_calculator_impl {

// Serves the pending tasks on the worker thread one slice each in turn, one
// slice per event, so the worker's event loop stays free between slices.
class TaskCarousel : public QObject
{
    Q_OBJECT

public:
    TaskCarousel() = default;
    // Only after the worker thread has ended: deletes the tasks still pending.
    ~TaskCarousel() override;

    // Called on the owner's thread; the task already lives on the worker thread.
    void addTask(FileHashCalculatorTask *task);

public slots:
    void onService();

private:
    void scheduleService();

    SynchronizedTaskList m_tasks;
};

} // namespace qtaux_core_file_hash_calculator_impl
