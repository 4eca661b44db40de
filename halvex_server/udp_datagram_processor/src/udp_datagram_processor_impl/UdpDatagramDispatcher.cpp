#include "UdpDatagramDispatcher.h"

#include "UdpConnection.h"
#include "UdpConnectionPool.h"

#include <QSet>

#include <algorithm>

namespace udp_datagram_processor_impl {

namespace {

bool containsAny(const QList<qint64> &list, const QList<qint64> &values)
{
    return std::any_of(list.cbegin(), list.cend(),
                       [&values](qint64 value) { return values.contains(value); });
}

} // namespace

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

QList<UdpConnection *> UdpDatagramDispatcher::recipientsOf(UdpConnection *sender) const
{
    const QList<qint64> &talkRoomIds = sender->userIntercomSummary().peersToStreamAudioTo().roomIds();
    QList<UdpConnection *> recipients;
    for (UdpConnection *candidate : candidatesOf(talkRoomIds)) {
        if (!containsAny(candidate->userIntercomSummary().peersToReceiveAudioFrom().roomIds(),
                         talkRoomIds))
            continue;
        if (candidate == sender && !sender->isVoiceEchoEnabled())
            continue;
        recipients.append(candidate);
    }
    return recipients;
}

QList<UdpConnection *> UdpDatagramDispatcher::candidatesOf(const QList<qint64> &roomIds) const
{
    QList<UdpConnection *> candidates;
    QSet<UdpConnection *> taken;
    for (qint64 roomId : roomIds) {
        const auto members = m_roomIdToUserIds.constFind(roomId);
        if (members == m_roomIdToUserIds.cend())
            continue;
        for (qint64 userId : *members) {
            for (UdpConnection *connection : m_udpConnectionPool->udpConnectionsByUserId(userId)) {
                if (!taken.contains(connection)) {
                    taken.insert(connection);
                    candidates.append(connection);
                }
            }
        }
    }
    return candidates;
}

} // namespace udp_datagram_processor_impl
