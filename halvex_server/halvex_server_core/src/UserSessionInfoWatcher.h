#pragma once

#include <QByteArray>
#include <QObject>

namespace halvex_server_core {

class HalvexServer;

// Keeps every device's list of the user's own sessions current: a session
// created, bound to a new connection, left without connections or deleted is
// told to all connected sessions of the same user, and to nobody else. The
// work runs one turn of the event loop after the change, from the pool's data
// as it is then.
class UserSessionInfoWatcher : public QObject
{
    Q_OBJECT

public:
    explicit UserSessionInfoWatcher(HalvexServer *server);

private:
    void onUserSessionCreated(const QByteArray &userSessionId);
    void onUserSessionInfoChanged(const QByteArray &userSessionId);
    void onUserSessionDeleted(qint64 userId, const QByteArray &userSessionIdHash);
    template<typename Event>
    void sendInfoOf(const QByteArray &userSessionId);
    template<typename Work>
    void later(Work work);

    HalvexServer *m_server;
};

} // namespace halvex_server_core
