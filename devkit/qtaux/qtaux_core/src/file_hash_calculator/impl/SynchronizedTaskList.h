#pragma once

#include <QList>
#include <QMutex>

namespace qtaux_core_file_hash_calculator_impl {

class FileHashCalculatorTask;

// The pending tasks, served round robin; the one structure that the owner's
// thread and the worker thread share.
class SynchronizedTaskList
{
public:
    // False, after a critical line, when the task is listed already.
    bool add(FileHashCalculatorTask *task);
    // The task at the serving position, or null; the position moves on and
    // wraps to the front.
    FileHashCalculatorTask *next();
    void remove(FileHashCalculatorTask *task);
    QList<FileHashCalculatorTask *> takeAll();

private:
    QMutex m_mutex;
    QList<FileHashCalculatorTask *> m_tasks;
    int m_nextIndex = 0;
};

} // namespace qtaux_core_file_hash_calculator_impl
