#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class GreenTimer;
class QTcpSocket;

namespace http_request_processor_impl {

// Tells the WebSocket upgrades of the event path from plain HTTP on sockets
// that protocol sniffing found to carry HTTP. A socket whose stream begins
// with "GET " + path + " " goes to newWebSocketConnection, any other to
// newTcpSocketConnection, as soon as its first bytes decide it: an 18-byte
// "GET / HTTP/1.0" request is not kept waiting for a nineteenth byte. The
// detector only peeks, so the receiver reads the stream from its first byte.
//
// It holds each socket (as its child) until the decision; a socket that
// stays undecided for silenceTimeoutMillis is closed, and one that
// disconnects first is deleted. The receiver of either signal takes the
// socket inside the emission.
class SocketTypeDetector : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 silenceTimeoutMillis = 10000;

    SocketTypeDetector(const QString &path, QObject *parent);

    // Takes the socket; bytes it already holds are looked at on the next
    // turn of the event loop.
    void addSocket(QTcpSocket *socket);
    // Sockets still waiting for their decision.
    int watchedCount() const { return int(m_silenceTimers.size()); }

signals:
    void newTcpSocketConnection(QTcpSocket *socket);
    void newWebSocketConnection(QTcpSocket *socket);

private:
    void detectLater(QTcpSocket *socket);
    void detect(QTcpSocket *socket);
    // Stops watching: the socket's signals no longer reach the detector.
    void forget(QTcpSocket *socket);

    QByteArray m_prefix;
    // One silence timer per socket being watched.
    QHash<QTcpSocket *, GreenTimer *> m_silenceTimers;
};

} // namespace http_request_processor_impl
