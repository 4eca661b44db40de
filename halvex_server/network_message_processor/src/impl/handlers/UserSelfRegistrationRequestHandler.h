#pragma once

#include "impl/handlers/PasswordStoringRequestHandler.h"

#include "messages/self_registration/UserSelfRegistrationError.h"
#include "messages/self_registration/UserSelfRegistrationRequest.h"

namespace network_message_processor_impl {

// Registers an active account without administrator rights, before login,
// when self-registration is on. Where verification is required the account
// takes the verified address, and only with the pending code of its name and
// address; otherwise it gets no address at all.
class UserSelfRegistrationRequestHandler
    : public PasswordStoringRequestHandler<client_server_protocol::UserSelfRegistrationRequest>
{
public:
    using PasswordStoringRequestHandler::PasswordStoringRequestHandler;

private:
    client_server_protocol::Response *refusal() override;
    QString passwordToStore() override;
    client_server_protocol::Response *store(const QString &storedForm) override;
    client_server_protocol::Response *storageFailure(storage::StorageFailureCause cause) override;
    client_server_protocol::Response *answer(client_server_protocol::UserSelfRegistrationError error) const;
};

} // namespace network_message_processor_impl
