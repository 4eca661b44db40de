#pragma once

#include "file_hash_calculator/FileHashCalculatorError.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QObject>

#include <atomic>
#include <memory>

class QFileInfo;

namespace qtaux_core_file_hash_calculator_impl {

// One run over one byte range; lives on the worker thread and reads one slice
// per onService call.
class FileHashCalculatorTask : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 SliceSize = 1048576;
    // Slices in a row that read nothing from a file that claims more bytes.
    static constexpr int MaxEmptyReadsInRow = 16;

    FileHashCalculatorTask(int algorithm, const QString &filePath, qint64 startPos,
                           qint64 endPos, std::shared_ptr<std::atomic<bool>> interruption);
    ~FileHashCalculatorTask() override;

    void onService();
    bool isFinished() const { return m_isFinished; }

signals:
    void finished(int fileError, QByteArray result);
    void progress(qint64 bytesProcessed, qint64 bytesTotal);

private:
    // False when the run has finished.
    bool startRange(const QFileInfo &fileInfo);
    bool checkUnchanged(const QFileInfo &fileInfo);
    bool readSlice();
    void reportProgress();
    void finish(FileHashCalculatorError error);

    QString m_filePath;
    qint64 m_startPos;
    qint64 m_endPos;
    qint64 m_fileSize = -1;
    qint64 m_lastModifiedMillis = -1;
    qint64 m_currentPos = -1;
    std::shared_ptr<std::atomic<bool>> m_interruption;
    bool m_isFinished = false;
    qint64 m_nextProgressMillis;
    int m_emptyReadsInRow = 0;
    QCryptographicHash m_hash;
};

} // namespace qtaux_core_file_hash_calculator_impl
