/*
 * Buffers part data in one buffer and writes it to the current temporary file when the buffer
 * fills and when the file is taken. startFile replaces the previous file object. A failed write
 * sticks: once the file reports an error, write and takeFile refuse.
 */
#include "impl/PartFileWriter.h"

#include "impl/UnbufferedTemporaryFile.h"

namespace http_server_core_impl {

PartFileWriter::PartFileWriter(const QString &directory)
    : m_directory(directory)
{
}

PartFileWriter::~PartFileWriter() = default;

bool PartFileWriter::startFile()
{
    m_buffer.resize(0);
    // Replacing m_file destroys a previous file that was never taken.
    m_file = std::make_unique<UnbufferedTemporaryFile>(m_directory);
    return m_file->open();
}

bool PartFileWriter::write(const char *data, qsizetype size)
{
    if (!isWritable())
        return false;
    while (size > 0) {
        // A piece fills at most the room left in the buffer. For example, with 500 KiB buffered, a
        // 100 KiB write goes in as 12 KiB, a flush, then 88 KiB.
        const qsizetype piece = qMin(size, bufferSize - m_buffer.size());
        // The buffer grows with the data up to its size exactly, so a form
        // of small fields holds little.
        if (m_buffer.size() + piece > m_buffer.capacity())
            m_buffer.reserve(
                qMin(bufferSize, qMax(2 * m_buffer.capacity(), m_buffer.size() + piece)));
        m_buffer.append(data, piece);
        data += piece;
        size -= piece;
        if (m_buffer.size() == bufferSize && !flush())
            return false;
    }
    return true;
}

std::unique_ptr<UnbufferedTemporaryFile> PartFileWriter::takeFile()
{
    // The bytes still buffered are written before the file is handed over.
    if (!isWritable() || !flush())
        return nullptr;
    return std::move(m_file);
}

QString PartFileWriter::errorString() const
{
    return m_file ? m_file->errorString() : QString();
}

// Qt reports a write that failed for ENOSPC as a resource error.
bool PartFileWriter::isDiskFull() const
{
    return m_file && m_file->error() == QFileDevice::ResourceError;
}

bool PartFileWriter::isWritable() const
{
    return m_file && m_file->isOpen() && m_file->error() == QFileDevice::NoError;
}

bool PartFileWriter::flush()
{
    const char *data = m_buffer.constData();
    qint64 left = m_buffer.size();
    while (left > 0) {
        // Short writes are retried from where they stopped; a write of zero or less ends the flush
        // with false.
        const qint64 written = m_file->write(data, left);
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    m_buffer.resize(0);
    return true;
}

} // namespace http_server_core_impl
