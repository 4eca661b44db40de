#pragma once

#include "framework/Message.h"
#include "server_properties/ServerSslOptions.h"

namespace client_server_protocol {

// Replaces the TLS options of the listening port. The stored private-key
// password is replaced only when asked, so a client may send the options
// without knowing it. Option bytes that do not read give the null record;
// the request itself stays valid.
class SetServerSslOptionsRequest
    : public RequestMessage<
          SetServerSslOptionsRequest, NetworkMessageType::SetServerSslOptionsRequest,
          Field<"m_serverSslOptions", RecordBlobEntry<persistent_data_entities::ServerSslOptions>, Secret>,
          Field<"m_changePrivateKeyPassword", BoolEntry>>
{
public:
    // A null request prints its fields like any other.
    static constexpr MessageTraits traits{.nullFlagLabel = nullptr};
    using Message::Message;
    const persistent_data_entities::ServerSslOptions &serverSslOptions() const
    {
        return value<"m_serverSslOptions">();
    }
    bool changePrivateKeyPassword() const { return value<"m_changePrivateKeyPassword">(); }
};

} // namespace client_server_protocol
