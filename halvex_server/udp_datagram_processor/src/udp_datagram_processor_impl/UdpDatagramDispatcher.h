#pragma once

#include "user_to_room_relations/UserToRoomRelationMap.h"

#include <QList>
#include <QMap>
#include <QObject>

namespace udp_datagram_processor_impl {

class UdpConnection;
class UdpConnectionPool;

// Who hears a talker: in each room that the talker talks to and is a member
// of, every session of its members that listens in that room; the talker
// itself only with voice echo on. Relay thread only.
class UdpDatagramDispatcher : public QObject
{
    Q_OBJECT

public:
    UdpDatagramDispatcher(UdpConnectionPool *udpConnectionPool, QObject *parent);

    void setUserToRoomRelations(const persistent_data_entities::UserToRoomRelationMap &relations);
    // Each recipient once, in the order of the talk rooms and their members.
    QList<UdpConnection *> recipientsOf(UdpConnection *sender) const;

private:
    UdpConnectionPool *m_udpConnectionPool;
    QMap<qint64, QList<qint64>> m_roomIdToUserIds;
};

} // namespace udp_datagram_processor_impl
