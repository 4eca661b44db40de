#include "framework/SharedBodyTail.h"

#include "serialization/DataFrame.h"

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

} // namespace

SharedBodyTail::SharedBodyTail(const ArgList &entries)
    : m_entries(exactSizeTailEntries(entries))
    , m_checksum(DataFrame::checksum(entries.data()))
{
}

const CompressedBody::DeflatedTail *SharedBodyTail::deflated() const
{
    std::call_once(m_deflateOnce, [this] { deflate(); });
    return m_deflated ? &*m_deflated : nullptr;
}

qint32 SharedBodyTail::deflatedChecksum() const
{
    std::call_once(m_deflateOnce, [this] { deflate(); });
    return m_deflatedChecksum;
}

void SharedBodyTail::deflate() const
{
    m_deflated = CompressedBody::deflateTail(m_entries.data());
    if (!m_deflated)
        return;
    m_deflated->deflated.squeeze();
    m_deflatedChecksum = DataFrame::checksum(m_deflated->deflated);
}

} // namespace client_server_protocol
