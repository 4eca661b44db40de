#include "TcpConnection.h"

#include "OutgoingMessageGate.h"
#include "TcpConnectionLimits.h"
#include "TcpConnectionPool.h"

#include "impl/BoundHitLog.h"
#include "impl/TcpSocketWorker.h"
#include "impl/TcpSocketWorkerThread.h"

#include "AdmissionTicket.h"
#include "TlsServerSocket.h"

#include "prime/Clock.h"

#include "framework/Response.h"
#include "messages/connection/ServerErrorEvent.h"
#include "misc/RandomUtil.h"

#include <QDebug>
#include <QTcpSocket>

namespace tcp_connection {

using client_server_protocol::NetworkMessage;
using client_server_protocol::Response;
using client_server_protocol::ResponseError;
using client_server_protocol::ResponseErrorCode;
using tcp_connection_impl::TcpSocketWorker;

TcpConnection::TcpConnection(QTcpSocket *socket, TcpConnectionPool *pool)
    : QObject(pool)
    , m_connectionId(RandomUtil::randomBytes(connectionIdSize))
    , m_pool(pool)
    , m_worker(new TcpSocketWorker(socket, pool->limits(), pool->memoryBudget(), this))
    , m_peerAddress(socket->peerAddress())
    , m_outgoingMessageGate(pool->outgoingMessageGate())
{
    // Before the socket moves: the ticket stays on this thread.
    holdTicketOf(socket);
    m_worker->moveToThread(tcp_connection_impl::randomSocketWorkerThread());
    QMetaObject::invokeMethod(m_worker, &TcpSocketWorker::start, Qt::QueuedConnection);
    qDebug() << "TcpConnection created";
}

TcpConnection::~TcpConnection()
{
    if (m_pool)
        m_pool->onConnectionIsAboutToBeDestroyed(this);
    // What the worker reports from now on has nobody to reach; what it
    // posted before goes with this object.
    m_worker->detachConnection();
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
    AdmissionTicket::giveBackOf(this);
    // Before the answers that follow the login: the client may send what a
    // client may once it has read them.
    QMetaObject::invokeMethod(m_worker, &TcpSocketWorker::onLoggedIn, Qt::QueuedConnection);
    if (m_pool)
        m_pool->onUserSessionIdSet(this);
}

// Counted from the handshake, like the login deadline it stretches: the
// registration's requests give no more time than a code lives.
void TcpConnection::allowTimeForSelfRegistration()
{
    constexpr qint64 timeout = TcpConnectionLimits::selfRegistrationLoginTimeoutMillis;
    AdmissionTicket *ticket = AdmissionTicket::of(this);
    if (!ticket || !m_pool || timeout <= m_pool->limits()->loginTimeoutMillis)
        return;
    ticket->setDeadline(m_handshakeMillis + timeout, [this] {
        closeForLoginTimeout(timeout, QStringLiteral(", a self-registration under way"));
    });
}

void TcpConnection::holdTicketOf(QTcpSocket *socket)
{
    const auto *tlsSocket = qobject_cast<const TlsServerSocket *>(socket);
    m_handshakeMillis = tlsSocket && tlsSocket->encryptedAtMillis() >= 0
        ? tlsSocket->encryptedAtMillis()
        : Clock::current().monotonicMillis();
    AdmissionTicket *ticket = AdmissionTicket::of(socket);
    if (!ticket)
        return;
    ticket->passTo(this, [this] { abort(); });
    const qint64 timeout = m_pool->limits()->loginTimeoutMillis;
    ticket->setDeadline(m_handshakeMillis + timeout,
                        [this, timeout] { closeForLoginTimeout(timeout, QString()); });
}

void TcpConnection::closeForLoginTimeout(qint64 timeoutMillis, const QString &circumstance)
{
    tcp_connection_impl::BoundHitLog::closed(
        tcp_connection_impl::ClosingBound::LoginTimeout,
        QStringLiteral("No login within %1 ms of the TLS handshake%2.")
            .arg(timeoutMillis)
            .arg(circumstance),
        m_peerAddress);
    abort();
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

void TcpConnection::sendReadAnswer(std::unique_ptr<NetworkMessage> answer)
{
    if (answer)
        send(SharedNetworkMessage(answer.release()), RollBackRoad::AsItIs);
}

void TcpConnection::sendShared(const SharedNetworkMessage &networkMessage)
{
    if (!networkMessage)
        return;
    RollBackRoad road = RollBackRoad::Dropped;
    if (networkMessage->isResponse()) {
        const bool isRefusal = static_cast<const Response &>(*networkMessage).error().errorCode()
                != ResponseErrorCode::NoError;
        road = isRefusal ? RollBackRoad::AsItIs : RollBackRoad::AsRefusal;
    } else if (networkMessage->type() == client_server_protocol::ServerErrorEvent::messageType) {
        // The refusal of a request that has no answer of its own.
        road = RollBackRoad::AsItIs;
    }
    send(networkMessage, road);
}

void TcpConnection::send(const SharedNetworkMessage &networkMessage, RollBackRoad road)
{
    OutgoingMessageGate::RollBackHandOver onRollBack;
    if (road == RollBackRoad::AsItIs) {
        onRollBack = [networkMessage](const TcpConnectionList &recipients,
                                      storage::StorageFailureCause) {
            postToEach(recipients, networkMessage);
        };
    } else if (road == RollBackRoad::AsRefusal) {
        onRollBack = [networkMessage](const TcpConnectionList &recipients,
                                      storage::StorageFailureCause cause) {
            postToEach(recipients, refusalInsteadOf(*networkMessage, cause));
        };
    }
    OutgoingMessageGate::handOver(
            m_outgoingMessageGate.data(), TcpConnectionList {this},
            [networkMessage](const TcpConnectionList &recipients) {
                postToEach(recipients, networkMessage);
            },
            std::move(onRollBack));
}

void TcpConnection::postToEach(const TcpConnectionList &recipients,
                               const SharedNetworkMessage &networkMessage)
{
    for (TcpConnection *connection : recipients)
        connection->postToWorker(networkMessage);
}

// The request's own refusal where its answer's type is one, else the event
// that carries an error for no request in particular.
SharedNetworkMessage TcpConnection::refusalInsteadOf(const NetworkMessage &answer,
                                                     storage::StorageFailureCause cause)
{
    const QString text = storage::changeNotStoredText(cause);
    if (QSharedPointer<Response> refusal = Response::createErrorResponse(
                static_cast<const Response &>(answer), ResponseError(text)))
        return refusal;
    return SharedNetworkMessage(new client_server_protocol::ServerErrorEvent(text));
}

void TcpConnection::closeAfterPendingWrites()
{
    QMetaObject::invokeMethod(m_worker, &TcpSocketWorker::closeAfterPendingWrites,
                              Qt::QueuedConnection);
}

void TcpConnection::abort()
{
    QMetaObject::invokeMethod(m_worker, &TcpSocketWorker::abortConnection, Qt::QueuedConnection);
}

// Posted like the batches of a fan-out, into the same queue of the worker's
// thread: the messages to one connection keep their order, and the worker
// is deleted only by an event posted after its connection is gone.
void TcpConnection::postToWorker(const SharedNetworkMessage &networkMessage)
{
    QMetaObject::invokeMethod(
            m_worker,
            [worker = m_worker, networkMessage] { worker->sendToClientWithDeletion(networkMessage); },
            Qt::QueuedConnection);
}

void TcpConnection::onNetworkMessageCreated(const SharedNetworkMessage &networkMessage)
{
    if (m_pool)
        m_pool->onNetworkMessage(*networkMessage, this);
}

void TcpConnection::onDisconnectedFromHost()
{
    deleteLater();
}

} // namespace tcp_connection

#include "moc_TcpConnection.cpp"
