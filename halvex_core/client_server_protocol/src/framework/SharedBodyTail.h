#pragma once

#include "framework/CompressedBody.h"

#include "serialization/ArgList.h"

#include <QSharedPointer>

#include <mutex>

namespace client_server_protocol {

// Entries that end the bodies of many messages alike – a large room with
// its member list, in the answer to each member who opens the room –
// encoded once, and deflated at most once, by the first connection that
// takes compressed messages, instead of once per message. Immutable apart
// from that deflate, which is made under a once-flag: shared across threads.
class SharedBodyTail
{
public:
    explicit SharedBodyTail(const ArgList &entries);

    const ArgList &entries() const { return m_entries; }
    // DataFrame::checksum of the entries' bytes, for framing them without
    // another pass over them.
    qint32 checksum() const { return m_checksum; }
    // Null where zlib could not get memory for it.
    const CompressedBody::DeflatedTail *deflated() const;
    // DataFrame::checksum of deflated()->deflated.
    qint32 deflatedChecksum() const;

private:
    void deflate() const;

    ArgList m_entries;
    qint32 m_checksum;
    mutable std::once_flag m_deflateOnce;
    mutable std::optional<CompressedBody::DeflatedTail> m_deflated;
    mutable qint32 m_deflatedChecksum = 0;
};

using SharedBodyTailPointer = QSharedPointer<const SharedBodyTail>;

} // namespace client_server_protocol
