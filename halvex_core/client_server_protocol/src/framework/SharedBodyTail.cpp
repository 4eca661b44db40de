#include "framework/SharedBodyTail.h"

#include "serialization/DataFrame.h"

namespace client_server_protocol {

SharedBodyTail::SharedBodyTail(const ArgList &entries)
    : m_entries(entries)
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
    if (m_deflated)
        m_deflatedChecksum = DataFrame::checksum(m_deflated->deflated);
}

} // namespace client_server_protocol
