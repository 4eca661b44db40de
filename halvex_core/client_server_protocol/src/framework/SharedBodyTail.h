#pragma once

#include "framework/CompressedBody.h"

#include "serialization/ArgList.h"

#include <QSharedPointer>

#include <mutex>
#include <optional>

namespace client_server_protocol {

// Entries that end the bodies of many messages alike – a large room with
// its member list, in the answer to each member who opens the room –
// encoded once, and deflated at most once, by the first connection that
// takes compressed messages, instead of once per message.
//
// A tail lives as long as the state it encodes, and most clients take
// compressed messages: once deflated, it keeps its plain entries only if a
// client has asked for them, and otherwise makes them again, by inflating,
// when one first does. Immutable apart from those two forms, which are made
// under a lock: shared across threads.
class SharedBodyTail
{
public:
    explicit SharedBodyTail(const ArgList &entries);

    // The entries; kept from the first call on, for the tail's lifetime.
    const ArgList &entries() const;
    // The size of entries().data(), known without making them.
    qsizetype size() const { return m_size; }
    // DataFrame::checksum of the entries' bytes, for framing them without
    // another pass over them.
    qint32 checksum() const { return m_checksum; }
    // Null where zlib could not get memory for it.
    const CompressedBody::DeflatedTail *deflated() const;
    // DataFrame::checksum of deflated()->deflated.
    qint32 deflatedChecksum() const;

private:
    void deflateOnce() const;
    ArgList inflatedEntries() const;

    mutable std::mutex m_mutex;
    // Empty only once deflated and before anybody asked for the entries.
    mutable std::optional<ArgList> m_entries;
    mutable bool m_areEntriesAsked = false;
    qsizetype m_size;
    qint32 m_checksum;
    mutable bool m_isDeflateTried = false;
    mutable std::optional<CompressedBody::DeflatedTail> m_deflated;
    mutable qint32 m_deflatedChecksum = 0;
};

using SharedBodyTailPointer = QSharedPointer<const SharedBodyTail>;

} // namespace client_server_protocol
