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
    sendEncodedToEach(allByClientProtocolVersionRange(0, 0x7FFF), networkMessage);
}

void TcpConnectionList::sendToEach(const client_server_protocol::NetworkMessage &networkMessage) const
{
    TcpConnectionList recipients;
    QSet<const TcpConnection *> seen;
    seen.reserve(size());
    for (TcpConnection *connection : *this) {
        if (connection && !seen.contains(connection)) {
            seen.insert(connection);
            recipients.append(connection);
        }
    }
    sendEncodedToEach(recipients, networkMessage);
}

// Encoded once, whichever gate each recipient's messages pass; the
// connections of one pool share one gate.
void TcpConnectionList::sendEncodedToEach(const TcpConnectionList &recipients,
                                          const client_server_protocol::NetworkMessage &networkMessage)
{
    if (recipients.isEmpty())
        return;
    const SharedEncodedFrames frames = EncodedFrames::of(networkMessage);
    QHash<OutgoingMessageGate *, TcpConnectionList> recipientsByGate;
    for (TcpConnection *connection : recipients)
        recipientsByGate[connection->m_outgoingMessageGate.data()].append(connection);
    for (auto it = recipientsByGate.cbegin(); it != recipientsByGate.cend(); ++it) {
        OutgoingMessageGate::handOver(it.key(), it.value(),
                                      [frames](const TcpConnectionList &existing) {
                                          handOverToWorkerThreads(existing, frames);
                                      });
    }
}

// One hand-over per socket worker thread instead of one per connection: for
// a room of a thousand members, a handful of cross-thread events per message.
// The batch goes into the thread's queue like every other message to these
// connections, so each connection's messages keep their order; a worker is
// deleted only by an event posted after its connection is gone, which is
// after this batch.
void TcpConnectionList::handOverToWorkerThreads(const TcpConnectionList &recipients,
                                                const SharedEncodedFrames &frames)
{
    QHash<QThread *, QList<QPointer<TcpSocketWorker>>> workersByThread;
    for (TcpConnection *connection : recipients)
        workersByThread[connection->m_worker->thread()].append(connection->m_worker);
    for (const QList<QPointer<TcpSocketWorker>> &workers : std::as_const(workersByThread)) {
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
