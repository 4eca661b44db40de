#pragma once

#include <QObject>

class MonitoredThread;

namespace qtaux_core_file_hash_calculator_impl {

class FileHashCalculatorTask;
class TaskCarousel;

// Owns the process's one file hash worker thread, made on first use and
// stopped at process exit.
class TaskManager : public QObject
{
public:
    static TaskManager &instance();
    ~TaskManager() override;

    // Takes the task over: moves it to the worker thread and queues it.
    void add(FileHashCalculatorTask *task);
    // The object whose thread serves the tasks.
    QObject *worker() const;

private:
    TaskManager();

    MonitoredThread *m_workerThread;
    TaskCarousel *m_carousel;
};

} // namespace qtaux_core_file_hash_calculator_impl
