#pragma once

#include "framework/Message.h"

#include <array>
#include <string_view>

namespace client_server_protocol {

// Announces a file attached to a message, or, with the message id -1, to a
// new message in the room; the contents follow in chunks. The Web API builds
// one per uploaded file.
class CreateAttachmentRequest
    : public RequestMessage<CreateAttachmentRequest, NetworkMessageType::CreateAttachmentRequest,
                            Field<"m_roomId", Int64Entry>, Field<"m_textMessageId", Int64Entry>,
                            Field<"m_fileName", StringEntry>, Field<"m_fileSize", Int64Entry>>
{
public:
    // Readers of the log know the message before the room.
    static constexpr std::array<std::string_view, 4> textOrder {"m_textMessageId", "m_roomId",
                                                                "m_fileName", "m_fileSize"};
    static constexpr MessageTraits traits{.textOrder = textOrder};

    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    qint64 textMessageId() const { return value<"m_textMessageId">(); }
    QString fileName() const { return value<"m_fileName">(); }
    qint64 fileSize() const { return value<"m_fileSize">(); }
};

} // namespace client_server_protocol
