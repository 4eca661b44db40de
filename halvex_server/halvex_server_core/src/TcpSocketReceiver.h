#pragma once

#include "TlsServerSocketListener.h"

#include <QByteArray>
#include <QObject>

class QTcpSocket;

namespace halvex_server_core {

class HalvexServer;

// Holds a freshly accepted socket until its first bytes tell HTTP from the
// binary protocol, then hands it on with every byte still unread: HTTP to
// the server's httpRequest, the rest to the connection pool. It looks
// without reading and deletes itself; a socket that sends nothing within
// PortAdmissionLimits::firstBytesTimeoutMillis of its acceptance (the first
// deadline of its AdmissionTicket, which ends it), or disconnects first, is
// deleted with it. A TlsServerSocket calls it directly, other sockets
// through their signals. What a socket decrypts ahead meanwhile is bounded
// (PortAdmissionLimits::firstBytesBufferSize): a client that sends megabytes
// at once holds no more until its new owner reads. The binary protocol's
// connection sets its own bound; an HTTP socket leaves with the socket's
// default.
class TcpSocketReceiver : public QObject, private TlsServerSocketListener
{
    Q_OBJECT

public:
    enum class FirstBytesKind {
        Http, // they begin with an HTTP method name
        BinaryProtocol,
        // Nothing yet, or a proper beginning of a method name ("GE"): only
        // more bytes can tell.
        Undecided,
    };

    static constexpr int peekSize = 8;
    // Bytes buffered before the receiver looked bring no readyRead.
    static constexpr qint64 pollMillis = 1000;

    static FirstBytesKind classify(const QByteArray &firstBytes);

    TcpSocketReceiver(QTcpSocket *socket, HalvexServer *server);
    ~TcpSocketReceiver() override;

private:
    void onTlsSocketReadyRead() override;
    void onTlsSocketBytesWritten(qint64 bytes) override;
    void onTlsSocketDisconnected() override;
    // Listens to the socket (or stops: null) when it is a TlsServerSocket;
    // false when it is not.
    bool setTlsListener(TlsServerSocketListener *listener);
    void onReadyRead();
    bool isMethodPrefixWaitOver();

    QTcpSocket *m_socket;
    HalvexServer *m_server;
    qint64 m_methodPrefixSinceMillis = -1;
};

} // namespace halvex_server_core
