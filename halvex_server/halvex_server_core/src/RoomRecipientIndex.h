#pragma once

#include "TcpConnectionList.h"

#include <QHash>
#include <QList>
#include <QObject>

namespace halvex_server_core {

class HalvexServer;
class UserSession;

// The connections that a room's news goes to, kept per room between its
// messages and grouped by socket worker thread, so that a message costs the
// main thread the same for ten members as for ten thousand. A room's entry
// is made at its first message and dropped when one of its members gains
// or loses a session or a connection, when the room's members change, and
// when the stored memberships may differ from what the engine announced (a
// bulk import, rolled-back writes); the next message makes it again from
// the pools and the user lookup. An entry therefore never holds a
// connection or session that is gone. A session's device token never
// changes. Main thread only.
class RoomRecipientIndex : public QObject
{
    Q_OBJECT

public:
    // The server's engine, pools and user lookup must exist and outlive the
    // index.
    RoomRecipientIndex(HalvexServer *server, QObject *parent);

    // What TcpConnectionFinder::ofRoomMembers gives, grouped. Use it at once:
    // it is valid until the connections change.
    tcp_connection::TcpConnectionList::Grouped ofRoomMembers(qint64 roomId);
    // The sessions of UserSessionPool::userSessionsByRoomIds for the room
    // that have a client device token, in that order: those a message's push
    // may go to. Use them at once as well.
    QList<UserSession *> sessionsWithDeviceToken(qint64 roomId);
    // For the engine's events: the room was made or deleted, or a member
    // joined or left it.
    void forgetRoom(qint64 roomId);
    // For changes whose rooms are not named, such as a deleted user.
    void forgetAll();

private:
    struct Entry
    {
        tcp_connection::TcpConnectionList::Grouped recipients;
        QList<UserSession *> sessionsWithDeviceToken;
        QList<qint64> memberIds;
    };

    const Entry &entryOf(qint64 roomId);

    void forgetRoomsOfUser(qint64 userId);
    void forgetRoomsOfSessionUser(const QByteArray &userSessionId);
    void onUserSessionGoing(UserSession *session);
    void onConnectionGoing(tcp_connection::TcpConnection *connection);

    HalvexServer *m_server;
    QHash<qint64, Entry> m_entriesByRoomId;
    // Every member of every kept room, with the kept rooms he is in.
    QHash<qint64, QList<qint64>> m_roomIdsByMemberId;
};

} // namespace halvex_server_core
