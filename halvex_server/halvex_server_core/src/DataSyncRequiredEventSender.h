#pragma once

#include <QList>
#include <QObject>
#include <QSet>

class GreenTimer;

namespace halvex_server_core {

class HalvexServer;

// Tells users to resynchronise after changes that have no event of their
// own. Requests are merged per user until 100 ms pass without a new one, so
// a burst of engine changes costs each client one DataSyncRequiredEvent.
class DataSyncRequiredEventSender : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 quietMillis = 100;

    DataSyncRequiredEventSender(HalvexServer *server, QObject *parent);

    // Restarts the countdown whenever anything is pending.
    void scheduleForUsers(const QList<qint64> &userIds);

private slots:
    void onService();

private:
    HalvexServer *m_server;
    QSet<qint64> m_pendingUserIds;
    GreenTimer *m_timer;
};

} // namespace halvex_server_core
