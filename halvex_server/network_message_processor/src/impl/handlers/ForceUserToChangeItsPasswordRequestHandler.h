#pragma once

#include "impl/handlers/PasswordStoringRequestHandler.h"

#include "messages/server_administration/ForceUserToChangeItsPasswordRequest.h"

namespace network_message_processor_impl {

// Gives a local account a new random password, answered to the
// administrator in clear, which the user must change at the next login.
class ForceUserToChangeItsPasswordRequestHandler
    : public PasswordStoringRequestHandler<client_server_protocol::ForceUserToChangeItsPasswordRequest>
{
public:
    using PasswordStoringRequestHandler::PasswordStoringRequestHandler;

private:
    client_server_protocol::Response *refusal() override;
    QString passwordToStore() override;
    client_server_protocol::Response *store(const QString &storedForm) override;
    client_server_protocol::Response *storageFailure(storage::StorageFailureCause cause) override;
    client_server_protocol::Response *answer(const QString &errorText) const;

    QString m_temporaryPassword;
};

} // namespace network_message_processor_impl
