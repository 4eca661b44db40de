#include "impl/SocketTypeDetector.h"

#include "prime/GreenTimer.h"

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
    auto *silenceTimer = new GreenTimer(this);
    silenceTimer->setSingleShot(true);
    connect(silenceTimer, &GreenTimer::timeout, this, [this, socket] {
        forget(socket);
        socket->abort();
        socket->deleteLater();
    });
    silenceTimer->startWithInterval(silenceTimeoutMillis);
    m_silenceTimers.insert(socket, silenceTimer);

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
    if (!m_silenceTimers.contains(socket))
        return; // decided by an earlier check
    const QByteArray start = socket->peek(m_prefix.size());
    const bool isEventPath = start == m_prefix;
    if (!isEventPath && m_prefix.startsWith(start))
        return; // may still become the prefix
    forget(socket);
    socket->setParent(nullptr);
    if (isEventPath)
        emit newWebSocketConnection(socket);
    else
        emit newTcpSocketConnection(socket);
}

void SocketTypeDetector::forget(QTcpSocket *socket)
{
    disconnect(socket, nullptr, this, nullptr);
    if (GreenTimer *silenceTimer = m_silenceTimers.take(socket)) {
        silenceTimer->stop();
        // It may be the timer whose timeout is being handled.
        silenceTimer->deleteLater();
    }
}

} // namespace http_request_processor_impl

#include "moc_SocketTypeDetector.cpp"
