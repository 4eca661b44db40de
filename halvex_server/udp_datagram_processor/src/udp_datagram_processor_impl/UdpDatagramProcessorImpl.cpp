/*
 * Checks each datagram on the relay socket in stages. The outer list names a session id hash, the
 * sealed part must decrypt under that session's key into a list that starts with the session's id,
 * and its IV must be new. Only then is the source recorded and the message parsed; a
 * TransmitAudioFrameCommand becomes one AudioFrameEvent, sealed separately for each recipient the
 * dispatcher names. A failed stage drops the datagram silently, except an unknown hash, which is
 * logged within a per-minute budget.
 */
#include "UdpDatagramProcessorImpl.h"

#include "UdpConnection.h"
#include "UdpConnectionPool.h"
#include "UdpDatagramDispatcher.h"

#include "framework/NetworkMessage.h"
#include "messages/calls/AudioFrameEvent.h"
#include "messages/calls/TransmitAudioFrameCommand.h"

#include "serialization/ArgList.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

namespace udp_datagram_processor_impl {

using client_server_protocol::AudioFrameEvent;
using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;
using client_server_protocol::TransmitAudioFrameCommand;

namespace {

QByteArray byteArrayAt(const ArgList &args, qint64 index, bool *ok)
{
    QByteArray value;
    *ok = args.getByteArray(index, &value);
    return value;
}

} // namespace

// The pool, dispatcher and socket are children of this object, so they move with it to the relay
// thread and are deleted with it there.
UdpDatagramProcessorImpl::UdpDatagramProcessorImpl()
    : m_udpConnectionPool(new UdpConnectionPool(this))
    , m_udpDatagramDispatcher(new UdpDatagramDispatcher(m_udpConnectionPool, this))
    , m_udpSocket(new QUdpSocket(this))
    , m_unknownSenderLogBudget(unknownSenderLinesPerMinute, 60 * 1000)
{
    connect(m_udpSocket, &QUdpSocket::readyRead, this, &UdpDatagramProcessorImpl::onReadyRead);
    connect(m_udpSocket, &QUdpSocket::errorOccurred, this,
            &UdpDatagramProcessorImpl::onSocketError);
}

void UdpDatagramProcessorImpl::restartUdpListener(const QHostAddress &address, unsigned short port)
{
    m_udpSocket->close();
    // As the TCP listener's start-up line writes its address.
    const QString where = address.toString() + QLatin1Char(':') + QString::number(port);
    // Not shared: with address reuse a second process could bind the same
    // port and take datagrams meant for this one.
    if (m_udpSocket->bind(address, port, QAbstractSocket::DontShareAddress)) {
        qInfo().noquote() << "UDP audio relay listening on" << where;
        return;
    }
    qCritical().noquote() << "Failed to bind UDP socket to port:" << port << "on" << where << "-"
                          << m_udpSocket->errorString();
    // QCoreApplication::exit does nothing while no event loop runs, so the exit is posted to the
    // application object and takes effect once its loop processes it.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(1); });
}

void UdpDatagramProcessorImpl::onReadyRead()
{
    while (m_udpSocket->hasPendingDatagrams())
        processDatagram(m_udpSocket->receiveDatagram());
}

void UdpDatagramProcessorImpl::onSocketError(QAbstractSocket::SocketError socketError)
{
    qCritical() << "UdpListener socket error:" << socketError << m_udpSocket->errorString();
}

// Anyone can send datagrams naming no session; the log shows a few a minute.
void UdpDatagramProcessorImpl::logUnknownSender()
{
    if (!m_unknownSenderLogBudget.mayLog())
        return;
    // Before the line itself, says how many lines the budget held back.
    if (const qint64 skipped = m_unknownSenderLogBudget.takeLinesLeftOut())
        qCritical() << skipped << "datagrams of unknown sessions were not logged.";
    qCritical() << "UdpConnection not found by userSessionIdHash";
}

void UdpDatagramProcessorImpl::processDatagram(const QNetworkDatagram &datagram)
{
    ArgList outer;
    if (!ArgList::fromByteArray(datagram.data(), &outer))
        return;
    bool ok = false;
    const QByteArray hash = byteArrayAt(outer, 0, &ok);
    if (!ok)
        return;
    UdpConnection *sender = m_udpConnectionPool->udpConnectionByUserSessionIdHash(hash);
    if (!sender) {
        logUnknownSender();
        return;
    }
    const QByteArray sealed = byteArrayAt(outer, 1, &ok);
    if (!ok)
        return;
    ArgList inner;
    // The sealed part is opened only with the key of the session the hash names, never with any
    // other key.
    if (!ArgList::fromByteArray(sender->decrypt(sealed), &inner))
        return;
    // The hash is public; only a datagram sealed with the session's key that
    // names the secret session id inside comes from the session's client.
    if (byteArrayAt(inner, 0, &ok) != sender->userSessionId() || !ok)
        return;
    // The IV is recorded only after the session id inside has matched, so forged datagrams never
    // enter the window and cannot push out the IVs of authentic ones.
    if (!sender->acceptIv(sealed))
        return;
    // A null source is not stored, so the session keeps its previous address.
    if (!datagram.senderAddress().isNull())
        sender->setLastSender(datagram.senderAddress(), quint16(datagram.senderPort()));
    const QByteArray serializedMessage = byteArrayAt(inner, 1, &ok);
    if (!ok)
        return;
    const std::unique_ptr<NetworkMessage> message
            = NetworkMessage::createFromByteArray(serializedMessage);
    // Messages of other types, or ones that do not parse, are ignored, but their source has
    // already been recorded above.
    if (message && message->type() == NetworkMessageType::TransmitAudioFrameCommand)
        relayAudioFrame(static_cast<const TransmitAudioFrameCommand &>(*message), sender, datagram);
}

void UdpDatagramProcessorImpl::relayAudioFrame(const TransmitAudioFrameCommand &command,
                                               UdpConnection *sender,
                                               const QNetworkDatagram &datagram)
{
    const QList<UdpConnection *> recipients = m_udpDatagramDispatcher->recipientsOf(sender);
    if (recipients.isEmpty())
        return;
    // Built once for all recipients; only the outer seal differs from one recipient to the next.
    const QByteArray event = AudioFrameEvent(sender->userId(), sender->audioChannelId(),
                                             command.serializedAudioFrame())
                                     .toByteArray(false);
    QNetworkDatagram outgoing;
    // Answers leave from the address and port at which the frame arrived.
    outgoing.setSender(datagram.destinationAddress(), quint16(datagram.destinationPort()));
    for (UdpConnection *recipient : recipients) {
        // A session that never sent an authentic datagram has nowhere to go.
        if (recipient->lastSenderAddress().isNull())
            continue;
        ArgList plain;
        // The recipient's own session id goes first inside, the same layout that processDatagram
        // requires of incoming datagrams.
        plain.appendByteArray(recipient->userSessionId());
        plain.appendByteArray(event);
        const QByteArray sealed = recipient->encrypt(plain.toByteArray());
        // A recipient without a key gets nothing, even when its address is known.
        if (sealed.isEmpty())
            continue;
        // The same outgoing datagram is reused: data and destination are overwritten for each
        // recipient, while the sender stays set.
        outgoing.setData(sealed);
        outgoing.setDestination(recipient->lastSenderAddress(), recipient->lastSenderPort());
        m_udpSocket->writeDatagram(outgoing);
    }
}

} // namespace udp_datagram_processor_impl

#include "moc_UdpDatagramProcessorImpl.cpp"
