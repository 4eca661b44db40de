/*
 * Runs a login in two stages, one event-loop turn apart. The handler first refuses a connection
 * that is already bound to a session or already has a login in progress, which it tracks in a
 * process-wide set of connection ids. It then picks either the directory routine or the
 * local-database routine, and waits for that routine's single done signal. complete() clears the
 * in-progress mark, sends the response, binds the session and, when there is one, sends its UDP
 * key.
 */
#include "impl/handlers/LoginRequestHandler.h"

#include "impl/handlers/LoginViaDirectoryServerRoutine.h"
#include "impl/handlers/LoginViaLocalDatabaseRoutine.h"

#include "HalvexServer.h"
#include "UserSession.h"

#include "TcpConnection.h"
#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "messages/connection/UdpCryptKeyChangedEvent.h"

#include "server_properties/DirectoryServerOptions.h"
#include "users/User.h"

#include <QDebug>
#include <QSet>
#include <QTimer>

namespace network_message_processor_impl {

using namespace client_server_protocol;

namespace {

// The connections with a login in progress. Main thread only.
QSet<QByteArray> &connectionsLoggingIn()
{
    // A function-local static, created on first use and shared by every handler.
    static QSet<QByteArray> connectionIds;
    return connectionIds;
}

} // namespace

// Removes the mark even when the handler goes away before the routine reports, so the connection
// can log in again.
LoginRequestHandler::~LoginRequestHandler()
{
    endLoginOnConnection();
}

void LoginRequestHandler::endLoginOnConnection()
{
    // Only a handler that inserted the id removes it, so a refused second login cannot clear the
    // mark of the login still running.
    if (m_isLoginInProgressOnConnection)
        connectionsLoggingIn().remove(connectionId());
    m_isLoginInProgressOnConnection = false;
}

void LoginRequestHandler::process()
{
    // Deferring the start means process() returns before any refusal or routine runs.
    QTimer::singleShot(0, this, &LoginRequestHandler::start);
}

void LoginRequestHandler::start()
{
    tcp_connection::TcpConnection *connection = this->connection();
    // A missing connection skips this check and carries on.
    if (connection && !connection->userSessionId().isEmpty()) {
        qWarning() << "A second login on a connection already logged in is refused.";
        refuse(QStringLiteral("This connection is already logged in."));
        return;
    }
    // Without a connection id, the in-progress guard cannot apply and is skipped.
    if (!connectionId().isEmpty()) {
        if (connectionsLoggingIn().contains(connectionId())) {
            refuse(QStringLiteral("A login is already in progress on this connection."));
            return;
        }
        // Marked before a routine exists. Every later exit either reaches complete() or the
        // destructor, and both clear the mark.
        connectionsLoggingIn().insert(connectionId());
        m_isLoginInProgressOnConnection = true;
    }
    const persistent_data_entities::User user
            = engine()->userEngine()->findUserByUserName(request().userName());
    const bool isDirectoryEnabled
            = engine()->serverPropertyEngine()->directoryServerOptions().isDirectoryServerEnabled();
    // Users not in the local table also go to the directory, which may create them. A local user
    // that is not from the directory always checks locally.
    if (isDirectoryEnabled && (user.isNull() || user.properties().isUserFromDirectoryServer())) {
        auto *routine = new LoginViaDirectoryServerRoutine(request(), server(), peerAddress(), this);
        connect(routine, &LoginRoutine::done, this, &LoginRequestHandler::complete);
        routine->start();
        return;
    }
    auto *routine = new LoginViaLocalDatabaseRoutine(request(), server(), peerAddress(), this);
    connect(routine, &LoginRoutine::done, this, &LoginRequestHandler::complete);
    routine->start();
}

void LoginRequestHandler::refuse(const QString &text)
{
    // The status is always UnknownError here, with no session and user id -1. The text says why.
    finalize(new LoginResponse(request().requestId(), ResponseError(text),
                               LoginResponseStatus(LoginResponseStatus::UnknownError), QByteArray(),
                               qint64(-1), server()->settings().isCloudModeEnabled()));
}

void LoginRequestHandler::complete(const LoginResponse &loginResponse,
                                   halvex_server_core::UserSession *userSessionOrNullptr)
{
    // Cleared before finalize, so the connection may start another login as soon as the answer
    // goes out.
    endLoginOnConnection();
    // The routine's response is copied, because it is handed over by reference from a signal.
    finalize(new LoginResponse(loginResponse));
    tcp_connection::TcpConnection *connection = this->connection();
    // On a failure, or when the connection is gone, only the response is sent.
    if (!connection || !userSessionOrNullptr)
        return;
    connection->setUserSessionId(userSessionOrNullptr->userSessionId());
    // A session without a UDP key triggers no event.
    if (!userSessionOrNullptr->udpCryptKey().isEmpty())
        connection->sendToClient(UdpCryptKeyChangedEvent(userSessionOrNullptr->udpCryptKey()));
}

} // namespace network_message_processor_impl
