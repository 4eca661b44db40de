/*
 * Keeps no summaries of its own: it reads them from the user's sessions through the server's
 * session pool and reacts to two signals of that pool. When a session's summary changes, the
 * user's combined summary is rebuilt from all their sessions. It is then sent to the connections
 * of users who share a room with that user. When a session is about to be destroyed, its summary
 * is replaced by an empty one.
 */
#include "IntercomSummaryManager.h"

#include "HalvexServer.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "messages/calls/UserIntercomSummaryUpdatedEvent.h"

namespace halvex_server_core {

using persistent_data_entities::IntercomPeers;
using persistent_data_entities::UserIntercomSummary;

IntercomSummaryManager::IntercomSummaryManager(HalvexServer *server)
    : QObject(server)
    , m_server(server)
{
    connect(server->userSessionPool(), &UserSessionPool::userSessionIsAboutToBeDestroyed, this,
            &IntercomSummaryManager::onUserSessionIsAboutToBeDestroyed);
    connect(server->userSessionPool(), &UserSessionPool::userSessionUserIntercomSummaryChanged,
            this, &IntercomSummaryManager::onUserSessionUserIntercomSummaryChanged);
}

UserIntercomSummary IntercomSummaryManager::userIntercomSummaryOfUser(qint64 userId) const
{
    QList<qint64> receiveAudio;
    QList<qint64> streamAudio;
    QList<qint64> receiveCamera;
    QList<qint64> streamCamera;
    // Each of the four lists concatenates the room ids of every session in the order the pool
    // returns them, so a room reached from two sessions appears twice.
    for (const UserSession *session : m_server->userSessionPool()->userSessionsByUserId(userId)) {
        const UserIntercomSummary &summary = session->userIntercomSummary();
        receiveAudio.append(summary.peersToReceiveAudioFrom().roomIds());
        streamAudio.append(summary.peersToStreamAudioTo().roomIds());
        receiveCamera.append(summary.peersToReceiveCameraFrom().roomIds());
        streamCamera.append(summary.peersToStreamCameraTo().roomIds());
    }
    return UserIntercomSummary(userId, IntercomPeers(receiveAudio), IntercomPeers(streamAudio),
                               IntercomPeers(receiveCamera), IntercomPeers(streamCamera));
}

void IntercomSummaryManager::onUserSessionIsAboutToBeDestroyed(UserSession *session)
{
    // The summary is emptied through the setter rather than left as it was. So any combination
    // computed while the session is still in the pool carries none of its rooms.
    session->setUserIntercomSummary(UserIntercomSummary(session->userId(), IntercomPeers(),
                                                        IntercomPeers(), IntercomPeers(),
                                                        IntercomPeers()));
}

void IntercomSummaryManager::onUserSessionUserIntercomSummaryChanged(UserSession *session)
{
    // The whole user's summary is rebuilt and sent, not the changed session's alone.
    TcpConnectionFinder(m_server)
            .ofUsersWithMutualRooms(session->userId())
            .sendToAll(client_server_protocol::UserIntercomSummaryUpdatedEvent(
                    userIntercomSummaryOfUser(session->userId())));
}

} // namespace halvex_server_core

#include "moc_IntercomSummaryManager.cpp"
