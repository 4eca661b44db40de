#include "impl/SocketTypeDetector.h"

#include "WebFaceLimits.h"

#include "AdmissionTicket.h"

#include "prime/Clock.h"

#include <QPointer>
#include <QTcpSocket>

namespace http_request_processor_impl {

SocketTypeDetector::SocketTypeDetector(const QString &path, QObject *parent)
    : QObject(parent)
    , m_prefix("GET " + path.toUtf8() + ' ')
{
}

void SocketTypeDetector::addSocket(QTcpSocket *socket)
{
    socket->setParent(this);
    m_watched.insert(socket);
    if (AdmissionTicket *ticket = AdmissionTicket::of(socket)) {
        ticket->setDeadline(Clock::current().monotonicMillis()
                                + WebFaceLimits::eventPathTimeoutMillis,
                            [this, socket] { drop(socket); });
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { detectLater(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        forget(socket);
        socket->deleteLater();
    });
    // Bytes that came before the hand-over bring no readyRead of their own.
    detectLater(socket);
}

// The receiver connects to the socket inside the emission of a decision; a
// check made inside the socket's own readyRead would hide those bytes from it.
void SocketTypeDetector::detectLater(QTcpSocket *socket)
{
    QMetaObject::invokeMethod(
            this,
            [this, guarded = QPointer<QTcpSocket>(socket)] {
                if (guarded)
                    detect(guarded);
            },
            Qt::QueuedConnection);
}

void SocketTypeDetector::detect(QTcpSocket *socket)
{
    if (!m_watched.contains(socket))
        return; // decided by an earlier check
    const QByteArray start = socket->peek(m_prefix.size());
    const bool isEventPath = start == m_prefix;
    if (!isEventPath && m_prefix.startsWith(start)) {
        // May still become the prefix, unless its peer has left.
        if (socket->state() == QAbstractSocket::UnconnectedState) {
            forget(socket);
            socket->deleteLater();
        }
        return;
    }
    forget(socket);
    if (AdmissionTicket *ticket = AdmissionTicket::of(socket))
        ticket->clearDeadline();
    socket->setParent(nullptr);
    if (isEventPath)
        emit newWebSocketConnection(socket);
    else
        emit newTcpSocketConnection(socket);
}

void SocketTypeDetector::forget(QTcpSocket *socket)
{
    disconnect(socket, nullptr, this, nullptr);
    m_watched.remove(socket);
}

void SocketTypeDetector::drop(QTcpSocket *socket)
{
    forget(socket);
    socket->abort();
    socket->deleteLater();
}

} // namespace http_request_processor_impl

#include "moc_SocketTypeDetector.cpp"
