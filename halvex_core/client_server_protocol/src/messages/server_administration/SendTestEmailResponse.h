#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The outcome of a test mail: an empty error text means it was sent.
class SendTestEmailResponse
    : public ResponseWithoutErrorEntryMessage<SendTestEmailResponse,
                                              NetworkMessageType::SendTestEmailResponse,
                                              Field<"m_errorText", StringEntry>>
{
public:
    using Message::Message;
    static constexpr MessageTraits traits{.showsError = false};
    QString errorText() const { return value<"m_errorText">(); }
};

} // namespace client_server_protocol
