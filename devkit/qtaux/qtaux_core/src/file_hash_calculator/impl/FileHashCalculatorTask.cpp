/*
 * Hashes one byte range of a file in steps driven from outside. Each onService call checks the
 * interruption flag and, on the first call, resolves the range against the file size. It then
 * checks that size and modification time are unchanged and reads at most SliceSize bytes into the
 * hash. Finally it either finishes or reports progress. Every failure goes through finish, which
 * emits the error code and an empty digest; calls after that do nothing.
 */
#include "file_hash_calculator/impl/FileHashCalculatorTask.h"

#include "prime/Clock.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace qtaux_core_file_hash_calculator_impl {

namespace {

constexpr qint64 ProgressIntervalMillis = 500;

qint64 nowMillis()
{
    return Clock::current().monotonicMillis();
}

qint64 modifiedMillis(const QFileInfo &fileInfo)
{
    return fileInfo.lastModified().toMSecsSinceEpoch();
}

} // namespace

FileHashCalculatorTask::FileHashCalculatorTask(int algorithm, const QString &filePath,
                                               qint64 startPos, qint64 endPos,
                                               std::shared_ptr<std::atomic<bool>> interruption)
    : m_filePath(filePath)
    , m_startPos(startPos)
    , m_endPos(endPos)
    , m_interruption(std::move(interruption))
    , m_nextProgressMillis(nowMillis() + ProgressIntervalMillis)
    , m_hash(QCryptographicHash::Algorithm(algorithm))
{
}

FileHashCalculatorTask::~FileHashCalculatorTask()
{
    qDebug() << "Deleted";
}

void FileHashCalculatorTask::onService()
{
    if (m_isFinished)
        return;
    if (m_interruption->load()) {
        finish(FileHashCalculatorError::InterruptedError);
        return;
    }
    const QFileInfo fileInfo(m_filePath);
    // m_fileSize stays -1 only until startRange succeeds, so the range is resolved once, on the
    // first call. A failing startRange has already finished the task.
    if (m_fileSize == -1 && !startRange(fileInfo))
        return;
    if (!checkUnchanged(fileInfo) || !readSlice())
        return;
    if (m_currentPos > m_endPos) {
        qCritical() << "m_endPos < m_currentPos";
        finish(FileHashCalculatorError::RangeIsOutOfBoundsError);
    } else if (m_currentPos == m_endPos) {
        emit progress(m_currentPos, m_fileSize);
        finish(FileHashCalculatorError::NoError);
    } else {
        reportProgress();
    }
}

bool FileHashCalculatorTask::startRange(const QFileInfo &fileInfo)
{
    if (!fileInfo.isFile()) {
        finish(FileHashCalculatorError::NoSuchFileError);
        return false;
    }
    m_fileSize = fileInfo.size();
    // -1 means the end of the file: for a 5000-byte file it becomes 5000.
    if (m_endPos == -1)
        m_endPos = m_fileSize;
    // Recorded once here, and every later checkUnchanged compares against it.
    m_lastModifiedMillis = modifiedMillis(fileInfo);
    if (m_startPos < 0 || m_startPos > m_fileSize) {
        qCritical() << "Invalid m_startPos=" << m_startPos << "; m_fileSize=" << m_fileSize;
        finish(FileHashCalculatorError::RangeIsOutOfBoundsError);
        return false;
    }
    m_currentPos = m_startPos;
    // For a 5000-byte file starting at 1000, an endPos of 500 or 6000 fails here. A startPos of
    // 5000 with endPos -1 passes as an empty range.
    if (m_endPos < m_startPos || m_endPos > m_fileSize) {
        qCritical() << "Invalid m_endPos=" << m_endPos << "; m_startPos=" << m_startPos
                    << ", m_fileSize=" << m_fileSize;
        finish(FileHashCalculatorError::RangeIsOutOfBoundsError);
        return false;
    }
    return true;
}

bool FileHashCalculatorTask::checkUnchanged(const QFileInfo &fileInfo)
{
    if (!fileInfo.isFile()) {
        finish(FileHashCalculatorError::FileDeletedDuringProcessingError);
        return false;
    }
    if (fileInfo.size() != m_fileSize || modifiedMillis(fileInfo) != m_lastModifiedMillis) {
        finish(FileHashCalculatorError::FileModifiedDuringProcessingError);
        return false;
    }
    if (m_currentPos < 0 || m_currentPos > m_fileSize) {
        qCritical() << "Invalid m_currentPos=" << m_currentPos << "; m_fileSize=" << m_fileSize;
        finish(FileHashCalculatorError::RangeIsOutOfBoundsError);
        return false;
    }
    return true;
}

bool FileHashCalculatorTask::readSlice()
{
    // The file is opened anew for every slice, so no handle is held between service calls.
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_currentPos)
        || file.pos() != m_currentPos) {
        finish(FileHashCalculatorError::FileReadError);
        return false;
    }
    // With m_currentPos 0 and m_endPos 2500000, three calls read slices of 1048576, 1048576 and
    // 402848 bytes.
    QByteArray slice(qMin(m_endPos - m_currentPos, SliceSize), Qt::Uninitialized);
    const qint64 bytesRead = file.read(slice.data(), slice.size());
    // A failed read must not move the position back; a file that keeps
    // delivering nothing where it claims bytes must not be served forever.
    m_emptyReadsInRow = bytesRead == 0 && !slice.isEmpty() ? m_emptyReadsInRow + 1 : 0;
    // With MaxEmptyReadsInRow at 16, the run ends on the 16th call in a row that reads zero bytes
    // while bytes are still expected.
    if (bytesRead < 0 || m_emptyReadsInRow >= MaxEmptyReadsInRow) {
        qCritical() << "Cannot read file:" << m_filePath << "at" << m_currentPos
                    << file.errorString();
        finish(FileHashCalculatorError::FileReadError);
        return false;
    }
    // Only the bytes actually read are hashed and counted, so after a short read the next call
    // resumes at the right position.
    slice.truncate(bytesRead);
    m_currentPos += bytesRead;
    m_hash.addData(slice);
    return true;
}

void FileHashCalculatorTask::reportProgress()
{
    const qint64 now = nowMillis();
    // At most one report per ProgressIntervalMillis, relative to the range. For example, a range
    // 1000..5000 at position 3000 reports 2000 of 4000.
    if (m_nextProgressMillis >= now)
        return;
    m_nextProgressMillis = now + ProgressIntervalMillis;
    emit progress(m_currentPos - m_startPos, m_endPos - m_startPos);
}

void FileHashCalculatorTask::finish(FileHashCalculatorError error)
{
    // Set first so the task's server sees isFinished, and any later onService call returns at
    // once.
    m_isFinished = true;
    const QByteArray digest = error == FileHashCalculatorError::NoError ? m_hash.result()
                                                                         : QByteArray();
    emit finished(error.toInt(), digest);
    if (error == FileHashCalculatorError::NoError)
        qDebug() << digest.toHex();
}

} // namespace qtaux_core_file_hash_calculator_impl

#include "moc_FileHashCalculatorTask.cpp"
