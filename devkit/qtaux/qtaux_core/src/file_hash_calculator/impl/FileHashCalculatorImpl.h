#pragma once

#include "file_hash_calculator/FileHashCalculatorError.h"

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <memory>

namespace qtaux_core_file_hash_calculator_impl {

class FileHashCalculatorImpl : public QObject
{
    Q_OBJECT

public:
    FileHashCalculatorImpl(int algorithm, const QString &filePath, qint64 startPos,
                           qint64 endPos, QObject *parent);
    // A pending run ends with InterruptedError at its next step.
    ~FileHashCalculatorImpl() override;

    void start();
    FileHashCalculatorError error() const { return m_error; }
    QByteArray result() const { return m_result; }

signals:
    void progress(qint64 bytesProcessed, qint64 bytesTotal);
    void finished();

private slots:
    void onProgress(qint64 bytesProcessed, qint64 bytesTotal);
    void onFinished(int fileHashCalculatorError, QByteArray result);

private:
    int m_algorithm;
    QString m_filePath;
    qint64 m_startPos;
    qint64 m_endPos;
    // Shared with the pending run's task; null when no run is pending. The task
    // may be gone already, the flag outlives it.
    std::shared_ptr<std::atomic<bool>> m_taskInterruption;
    FileHashCalculatorError m_error = FileHashCalculatorError::NoError;
    QByteArray m_result;
};

} // namespace qtaux_core_file_hash_calculator_impl
