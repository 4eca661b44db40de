#pragma once

#include "messages/sessions/LoginResponse.h"
#include "messages/sessions/LoginRequest.h"

#include "LoginTry.h"

#include <QHostAddress>
#include <QObject>

namespace halvex_server_core {
class HalvexServer;
class UserSession;
} // namespace halvex_server_core

namespace network_message_processor_impl {

// What every way of authenticating a user shares: the request, the server,
// the address it came from (null when unknown), which with the user name
// is what the server's login throttle counts, the try the throttle gave
// for the password check, and the one report of its outcome. A routine
// reports exactly once and deletes itself.
//
// The parent is whoever waits for the report (the login handler, or the
// routine that hands over): when that goes first (its server was
// destroyed), the routine goes with it, and a check still under way on the
// thread pool comes back to nothing.
class LoginRoutine : public QObject
{
    Q_OBJECT

public:
    LoginRoutine(const client_server_protocol::LoginRequest &loginRequest,
                 halvex_server_core::HalvexServer *server, const QHostAddress &peerAddress,
                 QObject *parent);

signals:
    // The session is null for every failure.
    void done(const client_server_protocol::LoginResponse &loginResponse,
              halvex_server_core::UserSession *userSessionOrNullptr);

protected:
    const client_server_protocol::LoginRequest &loginRequest() const { return m_loginRequest; }
    halvex_server_core::HalvexServer *server() const { return m_server; }
    const QHostAddress &peerAddress() const { return m_peerAddress; }
    // Asks the login throttle for a check of the request's user name from
    // its address; onAdmission follows with loginTry() set, at once or,
    // while the try waits for the checks that run for the same name and
    // address, later (never once this routine is gone).
    void askForPasswordCheck();
    virtual void onAdmission() = 0;
    halvex_server_core::LoginTry &loginTry() { return m_loginTry; }
    void setLoginTry(halvex_server_core::LoginTry loginTry) { m_loginTry = std::move(loginTry); }
    // No session, user id -1, the server's cloud flag.
    client_server_protocol::LoginResponse failure(LoginResponseStatus status) const;
    client_server_protocol::LoginResponse success(const halvex_server_core::UserSession &session) const;

private:
    client_server_protocol::LoginRequest m_loginRequest;
    halvex_server_core::HalvexServer *m_server;
    QHostAddress m_peerAddress;
    halvex_server_core::LoginTry m_loginTry;
};

} // namespace network_message_processor_impl
