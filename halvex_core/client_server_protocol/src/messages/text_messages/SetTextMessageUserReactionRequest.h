/*
 * Declares the reaction request: a message id whose null value is -1, followed by the reaction as
 * a string.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Sets the requester's own reaction to a text message.
class SetTextMessageUserReactionRequest
    : public RequestMessage<SetTextMessageUserReactionRequest,
                            NetworkMessageType::SetTextMessageUserReactionRequest,
                            Field<"m_textMessageId", Int64Entry, NullValue<qint64(-1)>>,
                            Field<"m_reactionUnicodeText", StringEntry>>
{
public:
    using Message::Message;
    // Designated initializers must follow MessageTraits' member order, so decodeFailureLog stays
    // before nullFlagLabel, and nullFlagLabel before requestIdLabel. Decode failures here log the
    // reader's error text.
    static constexpr MessageTraits traits{.decodeFailureLog = DecodeFailureLog::ReaderErrorText,
                                          .nullFlagLabel = nullptr, .requestIdLabel = "m_requestId"};
    qint64 textMessageId() const { return value<"m_textMessageId">(); }
    QString reactionUnicodeText() const { return value<"m_reactionUnicodeText">(); }
};

} // namespace client_server_protocol
