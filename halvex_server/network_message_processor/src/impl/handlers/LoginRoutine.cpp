/*
 * Holds what every login routine shares, and asks the server's login throttle for a password-check
 * try. The try comes either at once or through a callback that the throttle ties to this object.
 * The response builders fill in the request id and the server's cloud flag.
 */
#include "impl/handlers/LoginRoutine.h"

#include "HalvexServer.h"
#include "LoginThrottle.h"
#include "UserSession.h"

namespace network_message_processor_impl {

using client_server_protocol::LoginResponse;

LoginRoutine::LoginRoutine(const client_server_protocol::LoginRequest &loginRequest,
                           halvex_server_core::HalvexServer *server,
                           const QHostAddress &peerAddress, QObject *parent)
    : QObject(parent)
    , m_loginRequest(loginRequest)
    , m_server(server)
    , m_peerAddress(peerAddress)
{
}

void LoginRoutine::askForPasswordCheck()
{
    // Shared by both paths, so onAdmission always runs with m_loginTry already set.
    const auto admitted = [this](halvex_server_core::LoginTry loginTry) {
        m_loginTry = std::move(loginTry);
        onAdmission();
    };
    // This routine is passed as the callback's context, which stops a later admission from
    // reaching a deleted routine.
    std::optional<halvex_server_core::LoginTry> decided
        = m_server->loginThrottle()->startTry(m_loginRequest.userName(), m_peerAddress, this,
                                              admitted);
    // An immediate decision arrives through the return value rather than the callback. Either way,
    // admitted() runs once.
    if (decided)
        admitted(std::move(*decided));
}

LoginResponse LoginRoutine::failure(LoginResponseStatus status) const
{
    // A failure carries no session and user id -1.
    return LoginResponse(m_loginRequest.requestId(), status, QByteArray(), qint64(-1),
                         m_server->settings().isCloudModeEnabled());
}

LoginResponse LoginRoutine::success(const halvex_server_core::UserSession &session) const
{
    return LoginResponse(m_loginRequest.requestId(), LoginResponseStatus(LoginResponseStatus::Success),
                         session.userSessionId(), session.userId(),
                         m_server->settings().isCloudModeEnabled());
}

} // namespace network_message_processor_impl

#include "moc_LoginRoutine.cpp"
