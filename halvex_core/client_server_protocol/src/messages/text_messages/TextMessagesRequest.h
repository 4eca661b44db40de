/*
 * Declares the request for the text messages with the listed ids; the text form shows the id list
 * only by its size.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The messages with the given ids.
class TextMessagesRequest
    : public RequestMessage<TextMessagesRequest, NetworkMessageType::TextMessagesRequest,
                            Field<"m_textMessageIds", RawIdListEntry, AsSize>>
{
public:
    using Message::Message;
    QList<qint64> textMessageIds() const { return value<"m_textMessageIds">(); }
};

} // namespace client_server_protocol
