#include "WriteStallWatch.h"

#include "prime/Clock.h"
#include "prime/GreenTimer.h"

#include <QSslSocket>

WriteStallWatch::WriteStallWatch(QTcpSocket *socket, qint64 timeoutMillis, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_timeoutMillis(timeoutMillis)
    , m_timer(new GreenTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &GreenTimer::timeout, this, &WriteStallWatch::onTimeout);
    // Plaintext counts as written once encrypted; only encrypted bytes
    // leaving tell that the peer takes something.
    if (auto *sslSocket = qobject_cast<QSslSocket *>(socket))
        connect(sslSocket, &QSslSocket::encryptedBytesWritten, this, &WriteStallWatch::onProgress);
    else
        connect(socket, &QTcpSocket::bytesWritten, this, &WriteStallWatch::onProgress);
}

qint64 WriteStallWatch::unsentBytes(const QTcpSocket &socket)
{
    const auto *sslSocket = qobject_cast<const QSslSocket *>(&socket);
    return socket.bytesToWrite() + (sslSocket ? sslSocket->encryptedBytesToWrite() : 0);
}

// Bytes written to an idle socket start their own minute, whatever the
// time of the last progress.
void WriteStallWatch::watch()
{
    if (m_isIdle) {
        m_isIdle = false;
        m_lastProgressMillis = Clock::current().monotonicMillis();
    }
    if (!m_timer->isActive())
        m_timer->startWithInterval(m_timeoutMillis);
}

// Seen during a write, the socket may look empty for a moment: that only
// lets the next write start a fresh minute.
void WriteStallWatch::onProgress()
{
    m_lastProgressMillis = Clock::current().monotonicMillis();
    m_isIdle = m_socket && unsentBytes(*m_socket) == 0;
    emit progressed();
}

void WriteStallWatch::onTimeout()
{
    if (!m_socket || unsentBytes(*m_socket) == 0) {
        m_isIdle = true;
        return;
    }
    const qint64 still = Clock::current().monotonicMillis() - m_lastProgressMillis;
    if (still < m_timeoutMillis) {
        m_timer->startWithInterval(m_timeoutMillis - still);
        return;
    }
    emit stalled();
}

#include "moc_WriteStallWatch.cpp"
