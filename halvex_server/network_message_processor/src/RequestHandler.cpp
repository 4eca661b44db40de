/*
 * Base of a request handler's life. setContext binds it to a user, server, connection id and
 * session id. run calls process, which by default passes handle's response to finalize; finalize
 * emits the response, ends a session if asked and schedules the handler's deletion. The engine's
 * write count is sampled when run starts, so answerDependsOnWrites can tell whether processing
 * stored anything. With no parent, a handler goes by deleteLater or at once when its server is
 * destroyed.
 */
#include "RequestHandler.h"

#include "HalvexServer.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "OutgoingMessageGate.h"
#include "TcpConnectionPool.h"
#include "framework/Response.h"
#include "engine/Engine.h"
#include "storage/StorageException.h"

#include <QDebug>
#include <QMetaMethod>

namespace network_message_processor {

RequestHandler::RequestHandler()
    : QObject(nullptr)
{
}

void RequestHandler::setContext(qint64 userId, halvex_server_core::HalvexServer *server,
                                const QByteArray &connectionId, const QByteArray &userSessionId)
{
    m_userId = userId;
    m_server = server;
    m_connectionId = connectionId;
    m_userSessionId = userSessionId;
    // Work still under way when the server goes (a password check on the
    // thread pool, a directory's answer) must not come back to a server and
    // an engine that are gone: the handler goes first, and what it started
    // with it.
    if (server)
        connect(server, &QObject::destroyed, this, [this] { delete this; });
}

engine::Engine *RequestHandler::engine() const
{
    return m_server->engine();
}

tcp_connection::TcpConnection *RequestHandler::connection() const
{
    if (m_connectionId.isEmpty())
        return nullptr;
    return m_server->tcpConnectionPool()->connectionById(m_connectionId);
}

halvex_server_core::UserSession *RequestHandler::userSession() const
{
    if (m_userSessionId.isEmpty())
        return nullptr;
    return m_server->userSessionPool()->userSessionById(m_userSessionId);
}

// The count is reset to -1 after both a normal return and an exception, so -1 means no run is
// under way.
void RequestHandler::run()
{
    m_writeCountAtRun = writeCountNow();
    try {
        process();
    } catch (...) {
        m_writeCountAtRun = -1;
        throw;
    }
    m_writeCountAtRun = -1;
}

// Only storage failures are caught: the cause is logged, handed back when asked for, and the
// handler is scheduled for deletion. Any other exception passes on.
bool RequestHandler::processUnlessStorageFails(const QString &requestTypeName,
                                               storage::StorageFailureCause *failureCause)
{
    try {
        run();
        return true;
    } catch (const storage::StorageException &exception) {
        qCritical().noquote() << "Request failed:" << requestTypeName << exception.toString();
        if (failureCause)
            *failureCause = exception.cause();
        deleteLater();
        return false;
    }
}

QString RequestHandler::storageFailureText(storage::StorageFailureCause cause)
{
    return storage::changeNotStoredText(cause);
}

bool RequestHandler::answerDependsOnWrites() const
{
    // Outside run the answer comes from writesNothing; inside, it comes from the engine's count:
    // 40 at the start and 42 now gives true.
    if (m_writeCountAtRun == -1)
        return !writesNothing();
    return writeCountNow() != m_writeCountAtRun;
}

qint64 RequestHandler::writeCountNow() const
{
    // Zero without a server or an engine, so both samples still compare.
    return m_server && m_server->engine() ? m_server->engine()->writeCount() : 0;
}

void RequestHandler::process()
{
    finalize(handle());
}

client_server_protocol::Response *RequestHandler::handle()
{
    return nullptr;
}

void RequestHandler::finalize(client_server_protocol::Response *response)
{
    if (response)
        emitResponse(response);
    endSessionIfAsked();
    deleteLater();
}

void RequestHandler::endSessionAfterResponse(halvex_server_core::UserSession *session)
{
    m_sessionToEnd = session;
}

void RequestHandler::endSessionIfAsked()
{
    if (!m_sessionToEnd)
        return;
    // Deferred through the outgoing message gate, so the session ends only after what already
    // waits to go out.
    m_server->tcpConnectionPool()->outgoingMessageGate()->runAfterWhatWaits(
            [session = m_sessionToEnd] {
                if (session)
                    session->end();
            });
}

void RequestHandler::emitResponse(client_server_protocol::Response *response)
{
    // With no receiver of responseCreated, the response is deleted here instead of being emitted.
    if (!isSignalConnected(QMetaMethod::fromSignal(&RequestHandler::responseCreated))) {
        delete response;
        return;
    }
    emit responseCreated(response);
}

} // namespace network_message_processor

#include "moc_RequestHandler.cpp"
