/*
 * Turns pool and connection signals into session-info events for the affected user's connections.
 * Each handler copies what it needs out of the session or connection when the signal arrives: the
 * id, or the user id and id hash for a deletion. It then defers the work one event loop turn with
 * a zero timer. When the work runs, the session is looked up again by id, so a session ended in
 * between sends no created or updated event.
 */
#include "UserSessionInfoWatcher.h"

#include "HalvexServer.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "messages/sessions/UserSessionCreatedEvent.h"
#include "messages/sessions/UserSessionDeletedEvent.h"
#include "messages/sessions/UserSessionInfoUpdatedEvent.h"

#include <QTimer>

namespace halvex_server_core {

using client_server_protocol::UserSessionCreatedEvent;
using client_server_protocol::UserSessionDeletedEvent;
using client_server_protocol::UserSessionInfoUpdatedEvent;
using tcp_connection::TcpConnection;

UserSessionInfoWatcher::UserSessionInfoWatcher(HalvexServer *server)
    : QObject(server)
    , m_server(server)
{
    UserSessionPool *pool = server->userSessionPool();
    connect(pool, &UserSessionPool::userSessionCreated, this, [this](UserSession *session) {
        const QByteArray id = session->userSessionId();
        // Only the id is captured, not the pointer, because the session may be destroyed before
        // the deferred call runs.
        later([this, id] { onUserSessionCreated(id); });
    });
    connect(server->tcpConnectionPool(), &tcp_connection::TcpConnectionPool::userSessionIdSet, this,
            [this](TcpConnection *connection) {
                const QByteArray id = connection->userSessionId();
                later([this, id] { onUserSessionInfoChanged(id); });
            });
    connect(pool, &UserSessionPool::lastConnectionForUserSessionIsAboutToBeDestroyed, this,
            [this](UserSession *session) {
                const QByteArray id = session->userSessionId();
                later([this, id] { onUserSessionInfoChanged(id); });
            });
    connect(pool, &UserSessionPool::userSessionIsAboutToBeDestroyed, this,
            [this](UserSession *session) {
                // Both values are read now, while the session still exists. By the time the
                // deferred call runs, the session is gone from the pool, so the deleted event
                // carries the stored hash instead of looking it up.
                const qint64 userId = session->userId();
                const QByteArray hash = session->userSessionIdHash();
                later([this, userId, hash] { onUserSessionDeleted(userId, hash); });
            });
}

template<typename Work>
void UserSessionInfoWatcher::later(Work work)
{
    // With this as the context, a pending call is dropped if the watcher is destroyed first.
    QTimer::singleShot(0, this, work);
}

template<typename Event>
void UserSessionInfoWatcher::sendInfoOf(const QByteArray &userSessionId)
{
    const UserSession *session = m_server->userSessionPool()->userSessionById(userSessionId);
    if (!session)
        return;
    TcpConnectionFinder(m_server).ofUser(session->userId()).sendToAll(
            Event(UserSession::toUserSessionInfo(session)));
}

void UserSessionInfoWatcher::onUserSessionCreated(const QByteArray &userSessionId)
{
    sendInfoOf<UserSessionCreatedEvent>(userSessionId);
}

void UserSessionInfoWatcher::onUserSessionInfoChanged(const QByteArray &userSessionId)
{
    sendInfoOf<UserSessionInfoUpdatedEvent>(userSessionId);
}

void UserSessionInfoWatcher::onUserSessionDeleted(qint64 userId,
                                                  const QByteArray &userSessionIdHash)
{
    // No session lookup here: the user id and hash captured earlier are all that is sent.
    TcpConnectionFinder(m_server).ofUser(userId).sendToAll(
            UserSessionDeletedEvent(userSessionIdHash));
}

} // namespace halvex_server_core

#include "moc_UserSessionInfoWatcher.cpp"
