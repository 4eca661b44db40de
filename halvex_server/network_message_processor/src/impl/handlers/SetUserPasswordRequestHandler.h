#pragma once

#include "RequestHandler.h"

#include "messages/users/SetUserPasswordRequest.h"

#include <QFutureWatcher>
#include <QString>

namespace persistent_data_entities {
class User;
}

namespace network_message_processor_impl {

// Changes a password: a user gives his current one, an administrator none.
//
// The current password's check and the new password's hash are slow on
// purpose, so both run on the thread pool on copies of the texts, and the
// thread that serves every connection goes on meanwhile. The users are
// read again once they end: a change made meanwhile decides. A write the
// storage refuses is logged and answered as in request processing.
class SetUserPasswordRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SetUserPasswordRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    void process() override;

private:
    struct Hashing
    {
        bool isCurrentPasswordRight = false;
        QString storedFormOfNewPassword;
    };

    void onHashed();
    // Null when the change may go on.
    client_server_protocol::Response *refusal(const persistent_data_entities::User &target,
                                              const Hashing *hashing) const;
    client_server_protocol::Response *refuse(const QString &text) const;
    client_server_protocol::Response *changePassword(const persistent_data_entities::User &target,
                                                     const QString &storedForm);

    QString m_checkedPasswordHash;
    QFutureWatcher<Hashing> m_hashing;
};

} // namespace network_message_processor_impl
