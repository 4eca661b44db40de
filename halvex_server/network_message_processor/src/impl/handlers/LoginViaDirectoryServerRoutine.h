#pragma once

#include "impl/handlers/LoginRoutine.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QString>

namespace engine {
class EngineEvent;
}

namespace halvex_server_core {
class DirectoryServerSession;
}

namespace network_message_processor_impl {

// Authenticates a directory user against the directory server: binds as the
// configured administrator, finds the user's single entry by the user-name
// attribute (the typed name is the assertion value, never filter text),
// binds as that entry with the user's password, brings the local user up to
// date from the entry and hands over to the local routine under the entry's
// lower-cased user name. Reports once, in a later event-loop turn, and
// deletes itself; its directory sessions go with it. New directory options
// while it waits end it with DirectoryServerUnavailableError.
//
// The user's bind is a password check: the login throttle is asked before
// the directory is asked at all, and a try the throttle refuses ends with
// DirectoryServerInvalidCredentialsError, as a wrong password does. A
// refused bind and a name the directory does not know count as failures;
// a failure of the directory itself gives the try back, and a bind that
// holds hands it to the local routine, whose check decides.
class LoginViaDirectoryServerRoutine : public LoginRoutine
{
    Q_OBJECT

public:
    LoginViaDirectoryServerRoutine(const client_server_protocol::LoginRequest &loginRequest,
                                   halvex_server_core::HalvexServer *server,
                                   const QHostAddress &peerAddress, QObject *parent);

    void start();

private slots:
    void onDirectoryServerAdminSessionStateChanged();
    void onDirectoryServerUserSessionStateChanged();
    void onDirectoryServerUserSearchResultsStateChanged();
    void onEngineEvent(const engine::EngineEvent &event);
    void onPasswordHashed();

private:
    void onAdmission() override;
    void startUserSearch();
    void hashPassword();
    void handOverToLocalRoutine();
    void finish(LoginResponseStatus status);

    halvex_server_core::DirectoryServerSession *m_adminSession = nullptr;
    halvex_server_core::DirectoryServerSession *m_userSession = nullptr;
    // The entry's user-name value, lower-cased: the local account's name.
    QString m_localUserName;
    QString m_passwordSha1;
    // The text to store for the bound password: the local user's stored hash
    // while it still matches, else a fresh one.
    QFutureWatcher<QString> m_passwordHashing;
    bool m_isFinished = false;
};

} // namespace network_message_processor_impl
