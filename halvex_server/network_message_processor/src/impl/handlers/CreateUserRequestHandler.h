#pragma once

#include "impl/handlers/PasswordStoringRequestHandler.h"

#include "messages/users/CreateUserRequest.h"

namespace network_message_processor_impl {

// Creates an account. The answer carries the stored user without its password
// hash: no hash ever leaves the server.
class CreateUserRequestHandler
    : public PasswordStoringRequestHandler<client_server_protocol::CreateUserRequest>
{
public:
    using PasswordStoringRequestHandler::PasswordStoringRequestHandler;

private:
    client_server_protocol::Response *refusal() override;
    QString passwordToStore() override;
    client_server_protocol::Response *store(const QString &storedForm) override;
    client_server_protocol::Response *storageFailure(storage::StorageFailureCause cause) override;
    client_server_protocol::Response *refuse(const QString &text) const;
};

} // namespace network_message_processor_impl
