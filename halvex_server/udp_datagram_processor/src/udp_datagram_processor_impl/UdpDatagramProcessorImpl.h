#pragma once

#include "prime/LogLineBudget.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QObject>

class QNetworkDatagram;
class QUdpSocket;

namespace client_server_protocol {
class TransmitAudioFrameCommand;
}

namespace udp_datagram_processor_impl {

class UdpConnection;
class UdpConnectionPool;
class UdpDatagramDispatcher;

// The relay itself, on its own thread: takes each datagram, proves that it
// comes from the session it names and relays the audio frame inside to the
// sessions that listen, each sealed with the receiver's key.
class UdpDatagramProcessorImpl : public QObject
{
    Q_OBJECT

public:
    UdpDatagramProcessorImpl();

    UdpConnectionPool *udpConnectionPool() const { return m_udpConnectionPool; }
    UdpDatagramDispatcher *udpDatagramDispatcher() const { return m_udpDatagramDispatcher; }

    // Closes and binds again, exclusively, on the address; a port that
    // cannot be had ends the application's event loop with exit code 1.
    void restartUdpListener(const QHostAddress &address, unsigned short port);

private:
    static constexpr int unknownSenderLinesPerMinute = 10;

    void onReadyRead();
    void logUnknownSender();
    void onSocketError(QAbstractSocket::SocketError socketError);
    void processDatagram(const QNetworkDatagram &datagram);
    void relayAudioFrame(const client_server_protocol::TransmitAudioFrameCommand &command,
                         UdpConnection *sender, const QNetworkDatagram &datagram);

    UdpConnectionPool *m_udpConnectionPool;
    UdpDatagramDispatcher *m_udpDatagramDispatcher;
    QUdpSocket *m_udpSocket;
    LogLineBudget m_unknownSenderLogBudget;
};

} // namespace udp_datagram_processor_impl
