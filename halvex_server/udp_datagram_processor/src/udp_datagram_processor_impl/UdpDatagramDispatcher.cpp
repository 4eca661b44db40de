#include "UdpDatagramDispatcher.h"

#include "UdpConnection.h"
#include "UdpConnectionPool.h"

#include <QSet>


namespace udp_datagram_processor_impl {

UdpDatagramDispatcher::UdpDatagramDispatcher(UdpConnectionPool *udpConnectionPool,
                                             QObject *parent)
    : QObject(parent)
    , m_udpConnectionPool(udpConnectionPool)
{
}

void UdpDatagramDispatcher::setUserToRoomRelations(
        const persistent_data_entities::UserToRoomRelationMap &relations)
{
    m_roomIdToUserIds = relations.roomIdToUserIds();
}

// A talk room counts only while the talker is its member: a summary that
// still names a room he has left (or was removed from) reaches nobody
// there. In each room, its members' sessions that listen in it hear him.
QList<UdpConnection *> UdpDatagramDispatcher::recipientsOf(UdpConnection *sender) const
{
    QList<UdpConnection *> recipients;
    QSet<UdpConnection *> taken;
    for (qint64 roomId : sender->peersToStreamAudioTo().roomIds()) {
        const auto members = m_roomIdToUserIds.constFind(roomId);
        if (members == m_roomIdToUserIds.cend() || !members->contains(sender->userId()))
            continue;
        for (qint64 userId : *members) {
            for (UdpConnection *candidate : m_udpConnectionPool->udpConnectionsByUserId(userId)) {
                if (taken.contains(candidate)
                    || !candidate->peersToReceiveAudioFrom().roomIds().contains(roomId)
                    || (candidate == sender && !sender->isVoiceEchoEnabled()))
                    continue;
                taken.insert(candidate);
                recipients.append(candidate);
            }
        }
    }
    return recipients;
}

} // namespace udp_datagram_processor_impl

#include "moc_UdpDatagramDispatcher.cpp"
