#pragma once

#include "enumerations/PresenceStatus.h"
#include "records/EntityEntries.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

namespace tcp_connection {
class TcpConnection;
}

namespace halvex_server_core {

class HalvexServer;
class UserSession;

// What other users see of a user: offline, available, away, in a meeting or
// the status the user chose. Derived from the user's live sessions, their
// idle flags, connections and intercom activity; each change of the final
// status is announced to the users who may see the user. Nothing is stored.
//
// A trigger schedules a refresh of the user for a later turn of the event
// loop, after the change that caused it is complete: the next turn, or with
// thousands online up to a tenth of a second after the last refresh. The
// users triggered meanwhile are refreshed together, and their changes
// announced together: each group of recipients gets one event with the new
// statuses of all the users it may see, so a login flood costs a few events
// a tenth of a second instead of one per user and recipient. A burst of
// triggers announces at most one change per user.
class PresenceStatusManager : public QObject
{
    Q_OBJECT

public:
    explicit PresenceStatusManager(HalvexServer *server);

    // The status last announced (computed and kept, silently, the first time).
    persistent_data_entities::PresenceStatus presenceStatus(qint64 userId);
    // The user's own choice, for all his sessions; kept while the process runs.
    void setPresenceStatus(qint64 userId, persistent_data_entities::PresenceStatus status);
    persistent_data_entities::PresenceStatus finalPresenceStatus(qint64 userId) const;
    // A session without a connection of the binary protocol counts as idle.
    bool isEveryUserSessionIsIdleOrNoConnections(const QList<UserSession *> &sessions) const;
    // Grows with every change of an announced status: what was built from
    // the announced statuses still holds while it stays the same.
    quint64 announcedChangeCount() const { return m_announcedChangeCount; }

private slots:
    void onUserSessionIdSet(tcp_connection::TcpConnection *connection);
    void scheduleRefresh(halvex_server_core::UserSession *session);
    void scheduleRefreshByUserId(qint64 userId);
    void refreshFinalPresenceStatuses();

private:
    void announce(const client_server_protocol::PresenceStatusMap &statuses);

    HalvexServer *m_server;
    QHash<qint64, persistent_data_entities::PresenceStatus> m_chosenStatuses;
    QHash<qint64, persistent_data_entities::PresenceStatus> m_announcedStatuses;
    // Triggered since the last refresh; at most every user once.
    QSet<qint64> m_usersToRefresh;
    // When the last refresh ran, on the monotonic clock.
    qint64 m_lastRefreshMillis;
    quint64 m_announcedChangeCount = 0;
};

} // namespace halvex_server_core
