#include "impl/LingeringClose.h"

#include "TlsServerSocket.h"

#include <QTcpSocket>

#include <sys/socket.h>

namespace http_server_core_impl {

void LingeringClose::close(QTcpSocket *socket, const LingeringRules &rules)
{
    auto *tlsSocket = qobject_cast<TlsServerSocket *>(socket);
    if (tlsSocket)
        tlsSocket->setLingering(rules);
    if (tlsSocket || !rules.lingers() || socket->state() != QAbstractSocket::ConnectedState)
        socket->close();
    else
        new LingeringClose(socket, rules);
}

LingeringClose::LingeringClose(QTcpSocket *socket, const LingeringRules &rules)
    : QObject(socket)
    , m_socket(socket)
    , m_rules(rules)
{
    connect(socket, &QTcpSocket::bytesWritten, this, &LingeringClose::shutSendingOnceWritten);
    connect(socket, &QTcpSocket::readyRead, this, &LingeringClose::dropArrivals);
    dropArrivals();
    shutSendingOnceWritten();
}

// A peer that has gone already ends the socket by itself.
void LingeringClose::shutSendingOnceWritten()
{
    if (m_deadline || m_socket->bytesToWrite() > 0
        || ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR) != 0)
        return;
    m_deadline = new LingeringDeadline(m_rules, m_socket->peerAddress(), this);
    connect(m_deadline, &LingeringDeadline::expired, this, &LingeringClose::closeKeepingUnsent);
}

// Qt's abort closes the descriptor as a close does, without a reset of its
// own: what the system holds still reaches a peer that takes it.
void LingeringClose::closeKeepingUnsent()
{
    LingeringDeadline::dropUnreadBytes(m_socket->socketDescriptor());
    m_socket->abort();
}

void LingeringClose::dropArrivals()
{
    const qint64 dropped = m_socket->skip(m_socket->bytesAvailable());
    if (m_deadline)
        m_deadline->arrived(dropped);
}

} // namespace http_server_core_impl

#include "moc_LingeringClose.cpp"
