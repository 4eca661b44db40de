/*
 * Routes each message from a TCP connection. A request with a before-login handler starts at once.
 * Anything else needs the connection's live session, refreshes its expiry and must pass the
 * permission rule of its type; it then goes to an after-login handler or to the relay of its type,
 * and otherwise gets an error. A storage exception thrown during dispatch becomes an error answer
 * instead of leaving the processor.
 */
#include "impl/NetworkMessageProcessorImpl.h"

#include "RequestHandler.h"
#include "RequestHandlerFactories.h"
#include "impl/NetworkMessageProcessorStats.h"
#include "impl/PermissionChecker.h"
#include "impl/RequestTable.h"

#include "HalvexServer.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"
#include "UserSessionPool.h"

#include "TcpConnection.h"
#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "framework/Request.h"
#include "framework/Response.h"
#include "messages/connection/ServerErrorEvent.h"
#include "storage/StorageException.h"

#include "users/User.h"

#include "prime/TextExcerpt.h"

#include <QDebug>

namespace network_message_processor_impl {

using namespace client_server_protocol;
using halvex_server_core::UserSession;
using network_message_processor::RequestHandler;
using permission_watchers::Permission;
using tcp_connection::TcpConnection;

namespace {

// The request's own error response where its type has one, else a
// ServerErrorEvent.
void answerError(const NetworkMessage &networkMessage, const QString &text,
                 TcpConnection *connection)
{
    // Only a request can get a typed error response; for any other message, or where
    // createErrorResponse gives null for the type, the text goes as a ServerErrorEvent.
    if (networkMessage.isRequest()) {
        const QSharedPointer<Response> response = Response::createErrorResponse(
                static_cast<const Request &>(networkMessage), ResponseError(text));
        if (response) {
            connection->sendToClient(*response);
            return;
        }
    }
    connection->sendToClient(ServerErrorEvent(text));
}

} // namespace

NetworkMessageProcessorImpl::NetworkMessageProcessorImpl(halvex_server_core::HalvexServer *server,
                                                         QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_stats(new NetworkMessageProcessorStats(this))
{
}

void NetworkMessageProcessorImpl::processNetworkMessage(const NetworkMessage &networkMessage,
                                                        TcpConnection *connection)
{
    // Timing starts before the try and finishes after the catch, so a message whose storage write
    // failed is still counted under its type.
    m_stats->onProcessingStarted();
    try {
        dispatch(networkMessage, connection);
    } catch (const storage::StorageException &exception) {
        qCritical().noquote() << "Request failed:" << networkMessage.type().name()
                              << exception.toString();
        // The engine has undone the operation that failed; the details are
        // in the log.
        answerError(networkMessage, RequestHandler::storageFailureText(exception.cause()),
                    connection);
    }
    m_stats->onProcessingFinished(networkMessage.type());
}

void NetworkMessageProcessorImpl::dispatch(const NetworkMessage &networkMessage,
                                           TcpConnection *connection)
{
    // Cast only what is a request: a relayed message is none.
    const auto *request = networkMessage.isRequest() ? static_cast<const Request *>(&networkMessage)
                                                     : nullptr;
    // Before-login handlers are tried first, so these requests are served whether or not the
    // connection has a session, and no permission is checked for them.
    if (request) {
        if (RequestHandler *handler = network_message_processor::createBeforeLoginRequestHandler(
                    *request, m_server, connection->connectionId())) {
            allowTimeForSelfRegistration(networkMessage, connection);
            start(handler, connection);
            return;
        }
    }
    // An empty session id on the connection means nobody has logged in on it; a non-empty id whose
    // session the pool no longer has is treated the same way.
    UserSession *session = connection->userSessionId().isEmpty()
            ? nullptr
            : m_server->userSessionPool()->userSessionById(connection->userSessionId());
    if (!session) {
        // The message comes from a peer nobody has logged in yet: its text
        // goes back cut to an excerpt, however much the peer sent.
        answerServerError(QStringLiteral("You need to login first to perform this action: ")
                                  + TextExcerpt::of(networkMessage.toString()),
                          connection);
        return;
    }
    // The touch comes after the session is found and before the permission check, so even a denied
    // message keeps the session alive.
    session->userSessionExpirer()->touch();
    const Permission permission = checkPermission(networkMessage, session->userId());
    if (!permission.isGranted()) {
        answerDenial(networkMessage, permission, connection);
        return;
    }
    // A permitted message may still have no after-login handler. It then falls to the relay of its
    // table row, and only without one to the "Unhandled case" error, which names its numeric type.
    if (request) {
        if (RequestHandler *handler = network_message_processor::createAfterLoginRequestHandler(
                    *request, session->userId(), session->userSessionId(), m_server,
                    connection->connectionId())) {
            start(handler, connection);
            return;
        }
    }
    if (const RequestRow *row = requestRowOf(networkMessage.type()); row && row->relay) {
        row->relay(networkMessage, m_server, session, connection);
        return;
    }
    answerServerError(QStringLiteral("Unhandled case: ")
                              + QString::number(networkMessage.type().toInt16()),
                      connection);
}

// Only where people may register: elsewhere the requests are answered, but
// give a stranger no longer to stay.
void NetworkMessageProcessorImpl::allowTimeForSelfRegistration(const NetworkMessage &networkMessage,
                                                               TcpConnection *connection) const
{
    const RequestRow *row = requestRowOf(networkMessage.type());
    // The extra time goes only to a connection not yet logged in, for a type marked as a
    // self-registration step, while the server property enables self-registration.
    if (row && row->isSelfRegistrationStep && !connection->isLoggedIn()
        && m_server->engine()
                   ->serverPropertyEngine()
                   ->userSelfRegistrationOptions()
                   .isUserSelfRegistrationEnabled()) {
        connection->allowTimeForSelfRegistration();
    }
}

void NetworkMessageProcessorImpl::answerDenial(const NetworkMessage &networkMessage,
                                               const Permission &permission,
                                               TcpConnection *connection)
{
    answerError(networkMessage, permission.toString(), connection);
}

Permission NetworkMessageProcessorImpl::checkPermission(const NetworkMessage &networkMessage,
                                                        qint64 userId) const
{
    engine::Engine *engine = m_server->engine();
    // A granted permission returns at once, so the user lookup and the warning cost time only on
    // denials; the caller still sends the permission's own text, even when it is logged as "Not
    // specified".
    const Permission permission = PermissionChecker(userId, engine).checkPermission(networkMessage);
    if (permission.isGranted())
        return permission;
    const QString userName = engine->userEngine()->findUserByUserId(userId).userName();
    const QString reason = permission.text().isEmpty() ? QStringLiteral("Not specified") : permission.text();
    qWarning() << QStringLiteral("Permission denied, operation '%1', user '%2', denial reason: '%3'")
                          .arg(networkMessage.type().name(), userName, reason);
    return permission;
}

void NetworkMessageProcessorImpl::start(RequestHandler *handler, TcpConnection *connection)
{
    // With the connection as the context object, Qt drops this link when the connection object is
    // destroyed, so a late response from an asynchronous handler no longer reaches it.
    handler->setPeerAddress(connection->peerAddress());
    // The handler is the sender, alive while it emits.
    connect(handler, &RequestHandler::responseCreated, connection,
            [connection, handler](Response *response) {
                // The unique_ptr owns the response from the moment it arrives.
                // answerDependsOnWrites picks the path: sendToClientWithDeletion for an answer
                // that reports this turn's writes, sendReadAnswer for one that does not.
                std::unique_ptr<NetworkMessage> answer(response);
                if (handler->answerDependsOnWrites())
                    connection->sendToClientWithDeletion(std::move(answer));
                else
                    connection->sendReadAnswer(std::move(answer));
            });
    try {
        handler->run();
    } catch (...) {
        // A handler that throws never gets to finalize().
        handler->deleteLater();
        // Rethrown so that processNetworkMessage logs and answers a storage failure; any other
        // exception passes on to its caller.
        throw;
    }
}

void NetworkMessageProcessorImpl::answerServerError(const QString &explanation,
                                                    TcpConnection *connection)
{
    connection->sendToClient(ServerErrorEvent(explanation));
}

} // namespace network_message_processor_impl

#include "moc_NetworkMessageProcessorImpl.cpp"
