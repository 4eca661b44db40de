/*
 * Looks up the per-type functions that add, addCopyOnly and addErrorResponse store in a table
 * indexed by the type number. Every lookup goes through entryOf, so a number outside the table
 * gives null instead of indexing past it. The list queries walk NetworkMessageType::allValues and
 * keep, in that order, the types whose function is set.
 */
#include "framework/MessageRegistry.h"

namespace client_server_protocol {

MessageRegistry::DecodeFunction MessageRegistry::decodeFunction(NetworkMessageType type) const
{
    const Entry *entry = entryOf(type);
    return entry ? entry->decode : nullptr;
}

MessageRegistry::CloneFunction MessageRegistry::cloneFunction(NetworkMessageType type) const
{
    const Entry *entry = entryOf(type);
    return entry ? entry->clone : nullptr;
}

MessageRegistry::ErrorResponseFunction
MessageRegistry::errorResponseFunction(NetworkMessageType type) const
{
    const Entry *entry = entryOf(type);
    return entry ? entry->errorResponse : nullptr;
}

MessageRegistry::ErrorResponseFunction
MessageRegistry::errorFormFunction(NetworkMessageType responseType) const
{
    const Entry *entry = entryOf(responseType);
    return entry ? entry->errorForm : nullptr;
}

QList<NetworkMessageType> MessageRegistry::decodableTypes() const
{
    QList<NetworkMessageType> types;
    for (NetworkMessageType type : NetworkMessageType::allValues())
        if (decodeFunction(type))
            types.append(type);
    return types;
}

QList<NetworkMessageType> MessageRegistry::errorResponseTypes() const
{
    QList<NetworkMessageType> types;
    for (NetworkMessageType type : NetworkMessageType::allValues())
        if (errorResponseFunction(type))
            types.append(type);
    return types;
}

void MessageRegistry::setDecodeAndClone(NetworkMessageType type, DecodeFunction decode,
                                        CloneFunction clone)
{
    // at() throws std::out_of_range for a number past the table; the assert catches a second
    // registration only in builds where Q_ASSERT_X is active.
    Entry &entry = m_entries.at(type.toInt16());
    Q_ASSERT_X(!entry.decode, "MessageRegistry", "a message type is registered twice");
    entry.decode = decode;
    entry.clone = clone;
}

void MessageRegistry::setErrorResponse(NetworkMessageType type, ErrorResponseFunction create)
{
    Entry &entry = m_entries.at(type.toInt16());
    Q_ASSERT_X(!entry.errorResponse, "MessageRegistry", "an error response is registered twice");
    entry.errorResponse = create;
}

void MessageRegistry::setErrorForm(NetworkMessageType responseType, ErrorResponseFunction create)
{
    // No duplicate check: each request sharing a response class stores the same function here, and
    // the last write stands.
    m_entries.at(responseType.toInt16()).errorForm = create;
}

const MessageRegistry::Entry *MessageRegistry::entryOf(NetworkMessageType type) const
{
    const qint16 value = type.toInt16();
    // Only 0..maxMessageTypeValue index the table; a negative or larger number returns null.
    if (value < 0 || value > NetworkMessageType::maxMessageTypeValue)
        return nullptr;
    return &m_entries[value];
}

} // namespace client_server_protocol
