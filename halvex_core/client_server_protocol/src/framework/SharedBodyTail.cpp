#include "framework/SharedBodyTail.h"

#include "serialization/DataFrame.h"

#include <zlib.h>

namespace client_server_protocol {

namespace {

// Entries appended one by one, and a deflate written into room for the
// worst case, hold up to twice their bytes; a tail lives as long as the
// state it encodes (a large room with its members, megabytes), so it keeps
// copies of exactly its size.
ArgList exactSizeTailEntries(const ArgList &entries)
{
    const QByteArray &bytes = entries.data();
    ArgList copy;
    if (bytes.capacity() == bytes.size()
        || !ArgList::fromByteArray(QByteArray(bytes.constData(), bytes.size()), &copy))
        return entries;
    return copy;
}

// The bytes a tail's raw deflate stream was made of, whose size is known.
// Inflating what this process deflated fails only where zlib cannot get
// memory, which is met as any failed allocation is.
QByteArray inflatedTailBytes(const CompressedBody::DeflatedTail &tail)
{
    QByteArray bytes(tail.size, Qt::Uninitialized);
    z_stream stream {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        qBadAlloc();
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(tail.deflated.constData()));
    stream.avail_in = uInt(tail.deflated.size());
    stream.next_out = reinterpret_cast<Bytef *>(bytes.data());
    stream.avail_out = uInt(bytes.size());
    const int result = inflate(&stream, Z_FINISH);
    const bool isWhole = result == Z_STREAM_END && stream.avail_out == 0;
    inflateEnd(&stream);
    if (!isWhole)
        qFatal("A shared body tail does not inflate to its own entries: zlib result %d", result);
    return bytes;
}

} // namespace

SharedBodyTail::SharedBodyTail(const ArgList &entries)
    : m_entries(exactSizeTailEntries(entries))
    , m_size(entries.data().size())
    , m_checksum(DataFrame::checksum(entries.data()))
{
}

const ArgList &SharedBodyTail::entries() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_areEntriesAsked = true;
    if (!m_entries)
        m_entries = inflatedEntries();
    return *m_entries;
}

const CompressedBody::DeflatedTail *SharedBodyTail::deflated() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    deflateOnce();
    return m_deflated ? &*m_deflated : nullptr;
}

qint32 SharedBodyTail::deflatedChecksum() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    deflateOnce();
    return m_deflatedChecksum;
}

void SharedBodyTail::deflateOnce() const
{
    if (m_isDeflateTried)
        return;
    m_isDeflateTried = true;
    m_deflated = CompressedBody::deflateTail(m_entries->data());
    if (!m_deflated)
        return;
    m_deflated->deflated.squeeze();
    m_deflatedChecksum = DataFrame::checksum(m_deflated->deflated);
    if (!m_areEntriesAsked)
        m_entries.reset();
}

ArgList SharedBodyTail::inflatedEntries() const
{
    ArgList entries;
    if (!ArgList::fromByteArray(inflatedTailBytes(*m_deflated), &entries))
        qFatal("A shared body tail's inflated bytes are no entries");
    return entries;
}

} // namespace client_server_protocol
