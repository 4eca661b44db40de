/*
 * Runs one file hash at a time for its owner. start makes a FileHashCalculatorTask with a fresh
 * shared interruption flag, wires the task's signals back through queued connections and hands the
 * task to the shared TaskManager. onFinished stores the outcome and drops the flag. The flag being
 * set is the only marker of a pending run.
 */
#include "file_hash_calculator/impl/FileHashCalculatorImpl.h"

#include "file_hash_calculator/impl/FileHashCalculatorTask.h"
#include "file_hash_calculator/impl/TaskManager.h"

#include <QDebug>

namespace qtaux_core_file_hash_calculator_impl {

FileHashCalculatorImpl::FileHashCalculatorImpl(int algorithm, const QString &filePath,
                                               qint64 startPos, qint64 endPos, QObject *parent)
    : QObject(parent)
    , m_algorithm(algorithm)
    , m_filePath(filePath)
    , m_startPos(startPos)
    , m_endPos(endPos)
{
}

FileHashCalculatorImpl::~FileHashCalculatorImpl()
{
    if (m_taskInterruption)
        m_taskInterruption->store(true);
}

void FileHashCalculatorImpl::start()
{
    if (m_taskInterruption) {
        qCritical() << "Already started;";
        return;
    }
    m_error = FileHashCalculatorError::NoError;
    m_result.clear();
    m_taskInterruption = std::make_shared<std::atomic<bool>>(false);
    auto *task = new FileHashCalculatorTask(m_algorithm, m_filePath, m_startPos, m_endPos,
                                            m_taskInterruption);
    // Queued, because the task emits on the worker thread while this object lives on the owner's
    // thread.
    connect(task, &FileHashCalculatorTask::progress, this, &FileHashCalculatorImpl::onProgress,
            Qt::QueuedConnection);
    connect(task, &FileHashCalculatorTask::finished, this, &FileHashCalculatorImpl::onFinished,
            Qt::QueuedConnection);
    TaskManager::instance().add(task);
}

void FileHashCalculatorImpl::onProgress(qint64 bytesProcessed, qint64 bytesTotal)
{
    emit progress(bytesProcessed, bytesTotal);
}

void FileHashCalculatorImpl::onFinished(int fileHashCalculatorError, QByteArray result)
{
    // The flag is cleared before the outcome is stored and finished is emitted, so a slot
    // connected to finished may call start again.
    m_taskInterruption.reset();
    m_error = FileHashCalculatorError::fromInt(fileHashCalculatorError);
    m_result = result;
    emit finished();
}

} // namespace qtaux_core_file_hash_calculator_impl

#include "moc_FileHashCalculatorImpl.cpp"
