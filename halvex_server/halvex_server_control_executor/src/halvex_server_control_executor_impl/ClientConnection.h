#pragma once

#include "prime/HostPort.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslError>

class GreenTimer;
class QSslSocket;

namespace halvex_server_control_executor_impl {

// One outgoing TLS connection to the controlling host, framed with
// DataFrame. Every loss (a refused connection, a failed handshake, a drop, a
// write error) tears the socket down and tries again after 1 to 5 seconds,
// without a limit; only an invalid address leaves it down for good.
//
// The host's certificate must chain to the trusted certificates given (by
// default the process's configured CA certificates); a self-signed
// certificate is accepted only when it is itself trusted. A host name
// mismatch is forgiven only for a certificate that is trusted itself, since
// the host is often reached by its address.
class ClientConnection : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxFramePayloadLength = 0x800000;

    explicit ClientConnection(const HostPort &serverHostPort);
    ClientConnection(const HostPort &serverHostPort,
                     const QList<QSslCertificate> &trustedCertificates);
    ~ClientConnection() override;

    bool isConnected() const;

signals:
    void connectedToServer();
    void disconnectedFromServer();
    // The payload of one frame.
    void incomingMessage(QByteArray message);

public slots:
    void start();
    void stop();
    // Dropped (logged) while not connected.
    void sendToServer(QByteArray message);

private:
    void onSocketSslErrors(const QList<QSslError> &errors);
    void onSocketConnected();
    void onSocketDisconnected();
    void onSocketError(QAbstractSocket::SocketError socketError);
    void onSocketReadyRead();
    void renewSocket();
    void flushOutBuffer();
    void dropSocket();
    void scheduleReconnect();

    HostPort m_serverHostPort;
    QList<QSslCertificate> m_trustedCertificates;
    QSslSocket *m_socket = nullptr;
    QByteArray m_inBuffer;
    QByteArray m_outBuffer;
    bool m_reconnectPending = false;
    GreenTimer *m_reconnectTimer;
};

} // namespace halvex_server_control_executor_impl
