#pragma once

#include "framework/NetworkMessage.h"
#include "messages/calls/AudioFrameEvent.h"
#include "messages/calls/TransmitAudioFrameCommand.h"
#include "messages/sessions/UserSessionIdHash.h"

#include "AesCrypt.h"
#include "misc/RandomUtil.h"
#include "serialization/ArgList.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QList>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <memory>

// What one relayed datagram told its receiver.
struct ReceivedFrame
{
    qint64 senderUserId;
    int audioChannelId;
    QByteArray frame;
};

// A client's end of the audio relay on a loopback UDP socket: it seals
// frames the way clients do and opens what the relay sends to it.
class UdpTestPeer
{
public:
    explicit UdpTestPeer(qint64 userId)
        : UdpTestPeer(userId, RandomUtil::randomBytes(32), AesCrypt::generateKey())
    {
    }

    // The end of a session that the server made, with the key it sent, on
    // the loopback address of the relay's family; sending goes to the relay
    // at its address, 127.0.0.1 unless given.
    UdpTestPeer(qint64 userId, const QByteArray &userSessionId, const QByteArray &udpCryptKey,
                const QHostAddress &relayAddress = QHostAddress(QHostAddress::LocalHost))
        : m_userId(userId)
        , m_userSessionId(userSessionId)
        , m_userSessionIdHash(client_server_protocol::userSessionIdHash(m_userSessionId))
        , m_udpCryptKey(udpCryptKey)
        , m_relayAddress(relayAddress)
    {
        m_aesCrypt.setPaddingEnabled(false);
        m_socket.bind(relayAddress.protocol() == QAbstractSocket::IPv6Protocol
                          ? QHostAddress::LocalHostIPv6
                          : QHostAddress::LocalHost,
                      0);
    }

    qint64 userId() const { return m_userId; }
    const QByteArray &userSessionId() const { return m_userSessionId; }
    const QByteArray &userSessionIdHash() const { return m_userSessionIdHash; }
    const QByteArray &udpCryptKey() const { return m_udpCryptKey; }
    QUdpSocket &socket() { return m_socket; }

    // The whole datagram for one frame, sealed under the given key with the
    // given session id inside.
    QByteArray sealedFrame(const QByteArray &frame, const QByteArray &key,
                           const QByteArray &innerSessionId)
    {
        ArgList inner;
        inner.appendByteArray(innerSessionId);
        inner.appendByteArray(
                client_server_protocol::TransmitAudioFrameCommand(frame).toByteArray(false));
        ArgList outer;
        outer.appendByteArray(m_userSessionIdHash);
        outer.appendByteArray(m_aesCrypt.encrypt(inner.toByteArray(), key));
        return outer.toByteArray();
    }
    QByteArray sealedFrame(const QByteArray &frame)
    {
        return sealedFrame(frame, m_udpCryptKey, m_userSessionId);
    }

    void send(const QByteArray &datagram, quint16 port)
    {
        m_socket.writeDatagram(datagram, m_relayAddress, port);
    }
    void sendFrame(const QByteArray &frame, quint16 port) { send(sealedFrame(frame), port); }

    // Every event that arrived so far, opened with this peer's key; datagrams
    // that do not open (or name another session) are counted apart.
    QList<ReceivedFrame> takeEvents()
    {
        QList<ReceivedFrame> events;
        while (m_socket.hasPendingDatagrams()) {
            ArgList plain;
            QByteArray sessionId;
            QByteArray serialized;
            if (!ArgList::fromByteArray(
                        m_aesCrypt.decrypt(m_socket.receiveDatagram().data(), m_udpCryptKey), &plain)
                || !plain.getByteArray(0, &sessionId) || sessionId != m_userSessionId
                || !plain.getByteArray(1, &serialized)) {
                ++m_unreadable;
                continue;
            }
            auto message = client_server_protocol::NetworkMessage::createFromByteArray(serialized);
            if (!message || message->type() != client_server_protocol::AudioFrameEvent::messageType) {
                ++m_unreadable;
                continue;
            }
            const auto &event = static_cast<const client_server_protocol::AudioFrameEvent &>(*message);
            events.append({event.senderUserId(), event.audioChannelId(), event.serializedAudioFrame()});
        }
        return events;
    }
    int unreadableCount() const { return m_unreadable; }

private:
    qint64 m_userId;
    QByteArray m_userSessionId;
    QByteArray m_userSessionIdHash;
    QByteArray m_udpCryptKey;
    QHostAddress m_relayAddress;
    AesCrypt m_aesCrypt;
    QUdpSocket m_socket;
    int m_unreadable = 0;
};

// The talker sends the frame to the relay at the port, and the listener an
// empty one, which tells the relay where it is, until the listener has
// received anything or ten seconds have passed: what it received. The
// caller's event loop runs meanwhile (the benchmarks share this header
// without the tests' support library).
inline QList<ReceivedFrame> talkUntilHeard(UdpTestPeer &talker, UdpTestPeer &listener,
                                           const QByteArray &frame, quint16 port)
{
    QElapsedTimer timer;
    timer.start();
    QList<ReceivedFrame> received;
    while (received.isEmpty() && timer.elapsed() < 10000) {
        listener.sendFrame(QByteArray(), port);
        talker.sendFrame(frame, port);
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
        received = listener.takeEvents();
    }
    return received;
}
