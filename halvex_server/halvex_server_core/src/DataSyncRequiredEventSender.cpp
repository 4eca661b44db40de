/*
 * Gathers user ids into a pending set and, when the single-shot timer fires, sends one
 * DataSyncRequiredEvent to every TCP connection of each pending user, then empties the set.
 */
#include "DataSyncRequiredEventSender.h"

#include "TcpConnectionFinder.h"

#include "messages/connection/DataSyncRequiredEvent.h"

#include "prime/GreenTimer.h"

namespace halvex_server_core {

DataSyncRequiredEventSender::DataSyncRequiredEventSender(HalvexServer *server, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_timer(new GreenTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &GreenTimer::timeout, this, &DataSyncRequiredEventSender::onService);
}

void DataSyncRequiredEventSender::scheduleForUsers(const QList<qint64> &userIds)
{
    for (qint64 userId : userIds)
        m_pendingUserIds.insert(userId);
    // Each call that leaves something pending restarts the quiet period, so a steady stream of
    // requests keeps putting the send off.
    if (!m_pendingUserIds.isEmpty())
        m_timer->startWithInterval(quietMillis);
}

void DataSyncRequiredEventSender::onService()
{
    const client_server_protocol::DataSyncRequiredEvent event(false);
    const TcpConnectionFinder finder(m_server);
    tcp_connection::TcpConnectionList recipients;
    for (qint64 userId : std::as_const(m_pendingUserIds))
        recipients.append(finder.ofUser(userId));
    // The set is emptied here, so an id scheduled later waits for the next tick.
    m_pendingUserIds = QSet<qint64>();
    recipients.sendToAll(event);
}

} // namespace halvex_server_core

#include "moc_DataSyncRequiredEventSender.cpp"
