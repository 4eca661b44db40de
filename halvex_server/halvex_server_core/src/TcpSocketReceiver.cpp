/*
 * Decides from a new socket's first peeked bytes whether it speaks HTTP or the binary protocol,
 * and passes it to a TcpSocketGuider with nothing consumed. The constructor bounds the read
 * buffer, sets the admission deadline and subscribes either as the TLS socket's listener or to the
 * plain socket's signals; a poll timer backs both up, and every path ends in onReadyRead. Once the
 * kind is known, onReadyRead makes the guider, detaches the socket and schedules its own deletion;
 * the guider starts only when this receiver is destroyed. A disconnect before then deletes the
 * receiver and, in its destructor, the socket.
 */
#include "TcpSocketReceiver.h"

#include "HalvexServer.h"
#include "PortAdmissionLimits.h"
#include "impl/TcpSocketGuider.h"

#include "AdmissionTicket.h"
#include "TlsServerSocket.h"

#include "prime/Clock.h"
#include "prime/GreenTimer.h"

#include <QList>
#include <QTcpSocket>

namespace halvex_server_core {

namespace {

const QList<QByteArray> &httpMethodNames()
{
    static const QList<QByteArray> names {"GET",     "HEAD",    "POST",  "PUT",  "DELETE",
                                          "CONNECT", "OPTIONS", "TRACE", "PATCH"};
    return names;
}

} // namespace

TcpSocketReceiver::FirstBytesKind TcpSocketReceiver::classify(const QByteArray &firstBytes)
{
    // With no bytes there is nothing to match yet.
    if (firstBytes.isEmpty())
        return FirstBytesKind::Undecided;
    bool isMethodPrefix = false;
    for (const QByteArray &name : httpMethodNames()) {
        if (firstBytes.startsWith(name))
            return FirstBytesKind::Http;
        // For example, "GET /" starts with "GET" and is Http, while "PO" is a prefix of "POST" and
        // stays Undecided; bytes that begin no method name are BinaryProtocol.
        isMethodPrefix = isMethodPrefix || name.startsWith(firstBytes);
    }
    return isMethodPrefix ? FirstBytesKind::Undecided : FirstBytesKind::BinaryProtocol;
}

TcpSocketReceiver::TcpSocketReceiver(QTcpSocket *socket, HalvexServer *server)
    : m_socket(socket)
    , m_server(server)
{
    m_socket->setReadBufferSize(PortAdmissionLimits::firstBytesBufferSize);
    // Ended at the deadline, the socket disconnects, and this goes with it.
    if (AdmissionTicket *ticket = AdmissionTicket::of(m_socket))
        ticket->setDeadline(Clock::current().monotonicMillis()
                            + PortAdmissionLimits::firstBytesTimeoutMillis);

    // Signal connections would leave their connection data in the socket
    // for the rest of its life.
    if (!setTlsListener(this)) {
        connect(m_socket, &QTcpSocket::readyRead, this, &TcpSocketReceiver::onReadyRead);
        connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    }

    // Bytes buffered before this receiver was connected bring no readyRead.
    auto *pollTimer = new GreenTimer(this);
    connect(pollTimer, &GreenTimer::timeout, this, &TcpSocketReceiver::onReadyRead);
    pollTimer->startWithInterval(pollMillis);
}

TcpSocketReceiver::~TcpSocketReceiver()
{
    // The listener goes first, so the TLS socket cannot call back into a receiver that is being
    // destroyed. After a hand-off m_socket is null, and the delete does nothing.
    setTlsListener(nullptr);
    delete m_socket;
}

void TcpSocketReceiver::onTlsSocketReadyRead()
{
    onReadyRead();
}

// Nothing is written before the hand-off, so there is nothing to follow here.
void TcpSocketReceiver::onTlsSocketBytesWritten(qint64)
{
}

void TcpSocketReceiver::onTlsSocketDisconnected()
{
    deleteLater();
}

bool TcpSocketReceiver::setTlsListener(TlsServerSocketListener *listener)
{
    auto *tlsSocket = qobject_cast<TlsServerSocket *>(m_socket);
    if (tlsSocket)
        tlsSocket->setListener(listener);
    return tlsSocket != nullptr;
}

void TcpSocketReceiver::onReadyRead()
{
    // The poll timer or a late signal can still land here after the hand-off, before the deferred
    // deletion runs.
    if (!m_socket)
        return;
    const QByteArray firstBytes = m_socket->peek(peekSize);
    FirstBytesKind kind = classify(firstBytes);
    if (kind == FirstBytesKind::Undecided) {
        // Empty input waits until the admission deadline ends the socket. A method prefix waits
        // methodPrefixWaitMillis from when it was first seen and is then taken as binary.
        if (firstBytes.isEmpty() || !isMethodPrefixWaitOver())
            return;
        kind = FirstBytesKind::BinaryProtocol;
    }
    if (kind == FirstBytesKind::Http)
        m_socket->setReadBufferSize(0);
    auto *guider = new halvex_server_core_impl::TcpSocketGuider(
            m_socket, kind == FirstBytesKind::Http, m_server);
    // The new owner must not share the socket with this receiver's
    // connections: the hand-off waits for its destruction.
    connect(this, &QObject::destroyed, guider, &halvex_server_core_impl::TcpSocketGuider::guideLater);
    // Detaching the socket keeps the destructor from deleting it; the guider, started by
    // destroyed, becomes its only user.
    setTlsListener(nullptr);
    m_socket = nullptr;
    deleteLater();
}

bool TcpSocketReceiver::isMethodPrefixWaitOver()
{
    const qint64 now = Clock::current().monotonicMillis();
    // -1 means the wait has not begun, so the first call with a prefix starts the clock.
    if (m_methodPrefixSinceMillis < 0)
        m_methodPrefixSinceMillis = now;
    return now - m_methodPrefixSinceMillis >= PortAdmissionLimits::methodPrefixWaitMillis;
}

} // namespace halvex_server_core

#include "moc_TcpSocketReceiver.cpp"
