#include "TcpConnection.h"

#include "OutgoingMessageGate.h"

#include "impl/TcpSocketWorker.h"
#include "impl/TcpSocketWorkerThread.h"

#include "misc/RandomUtil.h"

#include <QDebug>
#include <QTcpSocket>

namespace tcp_connection {

using client_server_protocol::NetworkMessage;
using tcp_connection_impl::TcpSocketWorker;

TcpConnection::TcpConnection(QTcpSocket *socket, OutgoingMessageGate *outgoingMessageGate,
                             QObject *parent)
    : QObject(parent)
    , m_connectionId(RandomUtil::randomBytes(connectionIdSize))
    , m_worker(new TcpSocketWorker(socket))
    , m_peerAddress(socket->peerAddress())
    , m_outgoingMessageGate(outgoingMessageGate)
{
    static const int registered = qRegisterMetaType<SharedNetworkMessage>();
    Q_UNUSED(registered);

    connect(this, &TcpConnection::sendToClientWithDeletionRequested, m_worker,
            &TcpSocketWorker::sendToClientWithDeletion);
    connect(m_worker, &TcpSocketWorker::networkMessageCreated, this,
            &TcpConnection::onNetworkMessageCreated);
    connect(m_worker, &TcpSocketWorker::disconnectedFromHost, this,
            &TcpConnection::onDisconnectedFromHost);
    // Connected first: the worker may read and emit as soon as it starts.
    m_worker->moveToThread(tcp_connection_impl::randomSocketWorkerThread());
    QMetaObject::invokeMethod(m_worker, &TcpSocketWorker::start, Qt::QueuedConnection);
    qDebug() << "TcpConnection created";
}

TcpConnection::~TcpConnection()
{
    emit isAboutToBeDestroyed(this);
    // On its own thread; it takes the socket with it.
    m_worker->deleteLater();
    qDebug() << "TcpConnection destroyed";
}

void TcpConnection::setClientProtocolVersion(int clientProtocolVersion)
{
    m_clientProtocolVersion = clientProtocolVersion;
}

bool TcpConnection::hasCompletedHandshake() const
{
    return m_clientProtocolVersion >= 0 && m_clientProtocolVersion <= 0x7FFF;
}

void TcpConnection::setUserSessionId(const QByteArray &userSessionId)
{
    if (userSessionId.isEmpty()) {
        qCritical() << "The userSessionId is empty.";
        return;
    }
    if (userSessionId == m_userSessionId) {
        qCritical() << "The userSessionId is already set to this value.";
        return;
    }
    if (!m_userSessionId.isEmpty()) {
        qCritical() << "Attempt to change an already set m_userSessionId.";
        return;
    }
    m_userSessionId = userSessionId;
    emit userSessionIdSet(this);
}

void TcpConnection::sendToClient(const NetworkMessage &networkMessage)
{
    std::unique_ptr<NetworkMessage> copy = networkMessage.clone();
    if (copy)
        sendToClientWithDeletion(std::move(copy));
}

void TcpConnection::sendToClientWithDeletion(std::unique_ptr<NetworkMessage> networkMessage)
{
    if (networkMessage)
        sendShared(SharedNetworkMessage(networkMessage.release()));
}

void TcpConnection::sendShared(const SharedNetworkMessage &networkMessage)
{
    if (!networkMessage)
        return;
    OutgoingMessageGate::handOver(m_outgoingMessageGate.data(), TcpConnectionList {this},
                                  [networkMessage](const TcpConnectionList &recipients) {
                                      for (TcpConnection *connection : recipients)
                                          emit connection->sendToClientWithDeletionRequested(
                                                  networkMessage);
                                  });
}

void TcpConnection::closeAfterPendingWrites()
{
    QMetaObject::invokeMethod(m_worker, &TcpSocketWorker::closeAfterPendingWrites,
                              Qt::QueuedConnection);
}

void TcpConnection::onNetworkMessageCreated(const SharedNetworkMessage &networkMessage)
{
    emit this->networkMessage(*networkMessage, this);
}

void TcpConnection::onDisconnectedFromHost()
{
    emit disconnectedFromHost(this);
}

} // namespace tcp_connection
