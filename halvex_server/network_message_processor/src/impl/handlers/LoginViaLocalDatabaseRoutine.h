#pragma once

#include "impl/handlers/LoginRoutine.h"

namespace persistent_data_entities {
class User;
}

namespace network_message_processor_impl {

// Checks the user against the local user table and binds the login to a
// session: a phone that logs in again from the same device gets its session
// back, every other login gets a new one.
class LoginViaLocalDatabaseRoutine : public LoginRoutine
{
    Q_OBJECT

public:
    using LoginRoutine::LoginRoutine;

    // Reports before it returns; the routine is deleted later.
    void startAndDeleteLater();

private:
    LoginResponseStatus check(const persistent_data_entities::User &user) const;
    halvex_server_core::UserSession *sessionFor(const persistent_data_entities::User &user) const;
};

} // namespace network_message_processor_impl
