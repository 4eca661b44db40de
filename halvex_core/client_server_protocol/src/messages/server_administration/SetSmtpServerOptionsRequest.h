#pragma once

#include "framework/Message.h"
#include "server_properties/SmtpServerOptions.h"

namespace client_server_protocol {

// Replaces the mail server options. Option bytes that do not read give the null
// record; the request itself stays valid.
class SetSmtpServerOptionsRequest
    : public RequestMessage<SetSmtpServerOptionsRequest,
                            NetworkMessageType::SetSmtpServerOptionsRequest,
                            Field<"m_smtpServerOptions",
                                  RecordBlobEntry<persistent_data_entities::SmtpServerOptions>, Secret>>
{
public:
    // A null request prints its fields like any other.
    static constexpr MessageTraits traits{.nullFlagLabel = nullptr};
    using Message::Message;
    const persistent_data_entities::SmtpServerOptions &smtpServerOptions() const
    {
        return value<"m_smtpServerOptions">();
    }
};

} // namespace client_server_protocol
