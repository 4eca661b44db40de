/*
 * Streams the byte range of a device that starts at first and runs for length bytes. start seeks
 * to the range's start. writeTo hands one piece at a time to a destination, and appendRestTo reads
 * everything left into a byte array.
 */
#include "impl/ResponseBodySource.h"

#include <QIODevice>

#include <algorithm>

namespace http_server_core_impl {

ResponseBodySource::ResponseBodySource(QIODevice *device, qint64 first, qint64 length)
    : m_device(device)
    , m_first(first)
    , m_remaining(length)
{
}

bool ResponseBodySource::start()
{
    return m_device && m_device->isOpen() && m_device->seek(m_first);
}

qint64 ResponseBodySource::writeTo(QIODevice *destination, qint64 maxSize)
{
    if (atEnd())
        return 0;
    if (!m_device || !m_device->isOpen())
        return -1;
    // The piece is the smaller of what the caller allows and what remains. For example, maxSize
    // 16384 with 40000 left gives 16384.
    m_piece.resize(std::min(maxSize, m_remaining));
    // The device promised these bytes when the answer's Content-Length was
    // set: fewer can no longer be framed correctly.
    if (m_device->read(m_piece.data(), m_piece.size()) != m_piece.size())
        return -1;
    if (destination->write(m_piece) != m_piece.size())
        return -1;
    m_remaining -= m_piece.size();
    return m_piece.size();
}

bool ResponseBodySource::appendRestTo(QByteArray *bytes)
{
    if (!m_device || !m_device->isOpen())
        return false;
    const qsizetype at = bytes->size();
    bytes->resize(at + m_remaining);
    // Everything that remains is read at once into the array's new tail.
    if (m_device->read(bytes->data() + at, m_remaining) != m_remaining)
        return false;
    m_remaining = 0;
    return true;
}

} // namespace http_server_core_impl
