#pragma once

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>

class QTcpSocket;

namespace http_request_processor_impl {

// Tells the WebSocket upgrades of the event path from plain HTTP on sockets
// that protocol sniffing found to carry HTTP. A socket whose stream begins
// with "GET " + path + " " goes to newWebSocketConnection, any other to
// newTcpSocketConnection, as soon as its first bytes decide it: an 18-byte
// "GET / HTTP/1.0" request is not kept waiting for a nineteenth byte. The
// detector only peeks, so the receiver reads the stream from its first byte.
//
// It holds each socket (as its child) until the decision. The wait is a
// stage of the socket's AdmissionTicket: a socket that stays undecided for
// WebFaceLimits::eventPathTimeoutMillis is closed; one that disconnects first, or whose peer
// left before it came and whose bytes decide nothing, is deleted. The
// decision ends the stage: the next holder sets its own. The receiver of
// either signal takes the socket inside the emission.
class SocketTypeDetector : public QObject
{
    Q_OBJECT

public:
    SocketTypeDetector(const QString &path, QObject *parent);

    // Takes the socket; bytes it already holds are looked at on the next
    // turn of the event loop.
    void addSocket(QTcpSocket *socket);
    // Sockets still waiting for their decision.
    int watchedCount() const { return int(m_watched.size()); }

signals:
    void newTcpSocketConnection(QTcpSocket *socket);
    void newWebSocketConnection(QTcpSocket *socket);

private:
    void detectLater(QTcpSocket *socket);
    void detect(QTcpSocket *socket);
    // Stops watching: the socket's signals no longer reach the detector.
    void forget(QTcpSocket *socket);
    void drop(QTcpSocket *socket);

    QByteArray m_prefix;
    QSet<QTcpSocket *> m_watched;
};

} // namespace http_request_processor_impl
