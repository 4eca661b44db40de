#include "TcpConnectionList.h"

#include "OutgoingMessageGate.h"
#include "TcpConnection.h"
#include "impl/TcpSocketWorker.h"

#include <QDebug>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QSet>

namespace tcp_connection {

using tcp_connection_impl::TcpSocketWorker;

namespace {

void logNullConnection()
{
    qCritical() << "The nullptr encountered while a Connection* expected.";
}

} // namespace

TcpConnectionList TcpConnectionList::allByClientProtocolVersionRange(short min, short max) const
{
    TcpConnectionList result;
    QSet<const TcpConnection *> seen;
    seen.reserve(size());
    for (TcpConnection *connection : *this) {
        if (!connection) {
            logNullConnection();
            continue;
        }
        if (seen.contains(connection)) {
            qCritical() << "Duplicate connection encountered. Ignored.";
            continue;
        }
        seen.insert(connection);
        const int version = connection->clientProtocolVersion();
        if (min <= version && version <= max)
            result.append(connection);
    }
    return result;
}

void TcpConnectionList::removeAllByUserSessionId(const QByteArray &userSessionId)
{
    removeIf([&userSessionId](TcpConnection *connection) {
        if (!connection) {
            logNullConnection();
            return true;
        }
        return connection->userSessionId() == userSessionId;
    });
}

void TcpConnectionList::sendToAll(const client_server_protocol::NetworkMessage &networkMessage) const
{
    Grouped(allByClientProtocolVersionRange(0, 0x7FFF)).sendToEach(networkMessage);
}

void TcpConnectionList::sendToEach(const client_server_protocol::NetworkMessage &networkMessage) const
{
    Grouped(*this).sendToEach(networkMessage);
}

// The connections of one pool share one gate; every connection of a gate
// share goes to a worker of its thread's list, in list order.
TcpConnectionList::Grouped::Grouped(const TcpConnectionList &connections)
{
    QSet<const TcpConnection *> seen;
    seen.reserve(connections.size());
    QHash<OutgoingMessageGate *, qsizetype> shareByGate;
    QHash<std::pair<qsizetype, QThread *>, qsizetype> workersByShareAndThread;
    for (TcpConnection *connection : connections) {
        if (!connection || seen.contains(connection))
            continue;
        seen.insert(connection);
        m_connections.append(connection);
        OutgoingMessageGate *gate = connection->m_outgoingMessageGate.data();
        const qsizetype share = shareByGate.value(gate, m_gateShares.size());
        if (share == m_gateShares.size()) {
            shareByGate.insert(gate, share);
            m_gateShares.append(GateShare {gate, {}, {}});
        }
        GateShare &gateShare = m_gateShares[share];
        gateShare.connections.append(connection);
        const auto threadKey = std::make_pair(share, connection->m_worker->thread());
        const qsizetype workers = workersByShareAndThread.value(threadKey, gateShare.workersByThread.size());
        if (workers == gateShare.workersByThread.size()) {
            workersByShareAndThread.insert(threadKey, workers);
            gateShare.workersByThread.append(WorkersOfThread());
        }
        gateShare.workersByThread[workers].append(connection->m_worker);
    }
}

// Encoded once, whichever gate each recipient's messages pass. When the
// gate held the message and some recipients went meanwhile, the ones left
// are grouped again: the worker a batch is posted to must still live.
void TcpConnectionList::Grouped::sendToEach(const client_server_protocol::NetworkMessage &networkMessage) const
{
    if (m_connections.isEmpty())
        return;
    const SharedEncodedFrames frames = EncodedFrames::of(networkMessage);
    for (const GateShare &share : m_gateShares) {
        OutgoingMessageGate::handOver(
                share.gate.data(), share.connections,
                [workersByThread = share.workersByThread, count = share.connections.size(),
                 frames](const TcpConnectionList &existing) {
                    if (existing.size() == count) {
                        handOverToWorkerThreads(workersByThread, frames);
                        return;
                    }
                    for (const GateShare &left : Grouped(existing).m_gateShares)
                        handOverToWorkerThreads(left.workersByThread, frames);
                });
    }
}

// One hand-over per socket worker thread instead of one per connection: for
// a room of a thousand members, a handful of cross-thread events per message.
// The batch goes into the thread's queue like every other message to these
// connections, so each connection's messages keep their order; a worker is
// deleted only by an event posted after its connection is gone, which is
// after this batch.
void TcpConnectionList::Grouped::handOverToWorkerThreads(const QList<WorkersOfThread> &workersByThread,
                                                         const SharedEncodedFrames &frames)
{
    for (const WorkersOfThread &workers : workersByThread) {
        QMetaObject::invokeMethod(
                workers.first(),
                [workers, frames] {
                    for (const QPointer<TcpSocketWorker> &worker : workers) {
                        if (worker)
                            worker->sendEncoded(frames);
                    }
                },
                Qt::QueuedConnection);
    }
}

} // namespace tcp_connection
