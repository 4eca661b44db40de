#pragma once

#include "impl/handlers/LoginRoutine.h"

#include <QFutureWatcher>
#include <QString>

namespace persistent_data_entities {
class User;
}

namespace network_message_processor_impl {

// Checks the user against the local user table and binds the login to a
// session: a phone that logs in again from the same device gets its session
// back, every other login gets a new one.
//
// The password check is deliberately slow (UserPassword, about 5 ms of CPU),
// so it runs on the global thread pool on copies of the sent and the stored
// text, and the main thread goes on serving the other connections meanwhile.
// The account is read again when the check ends: a password or a status
// changed in the meantime decides.
//
// Every login pays for the check, also for a user name that does not exist
// or an account that is not active, so that its time does not tell these
// apart; and every login asks the login throttle first, which counts each
// check as it starts and gives a right one back. One the throttle refuses
// is answered as a wrong password would be, unchecked.
class LoginViaLocalDatabaseRoutine : public LoginRoutine
{
    Q_OBJECT

public:
    using LoginRoutine::LoginRoutine;

    // Reports once, in a later event-loop turn when the password is checked
    // (at once when the throttle refuses the try), and deletes itself.
    void start();
    // The same with the try of a routine that hands its login over (the
    // directory's, whose bind proved the password).
    void startAdmitted(halvex_server_core::LoginTry loginTry);

private:
    void onAdmission() override;
    void onPasswordChecked();
    persistent_data_entities::User findUser() const;
    LoginResponseStatus statusOf(const persistent_data_entities::User &user,
                                 bool isPasswordRight) const;
    void finish(LoginResponseStatus status, const persistent_data_entities::User &user);
    halvex_server_core::UserSession *sessionFor(const persistent_data_entities::User &user) const;

    QFutureWatcher<bool> m_passwordCheck;
    QString m_checkedPasswordHash;
};

} // namespace network_message_processor_impl
