/*
 * Drives the client end of a loopback connection through a duplicated descriptor and non-blocking
 * system calls, so a test decides every send, read and shutdown. The free functions read the
 * kernel's queue counts and TCP state of any socket descriptor, such as the server's.
 */
#include "test_support/BarePeer.h"

#include <QAbstractSocket>

#include <cerrno>

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {

// A duplicate keeps the connection open while the socket closes its own
// descriptor; an abort sends nothing, as a close over TLS would.
BarePeer::BarePeer(QAbstractSocket &socket)
    : m_descriptor(::dup(int(socket.socketDescriptor())))
{
    socket.abort();
}

BarePeer::~BarePeer()
{
    // A failed dup leaves -1. isValid reports it, and nothing closes it.
    if (m_descriptor != -1)
        ::close(m_descriptor);
}

qint64 BarePeer::send(const QByteArray &bytes)
{
    // MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE; any error counts as nothing
    // taken.
    const ssize_t count = ::send(m_descriptor, bytes.constData(), size_t(bytes.size()),
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
    return count < 0 ? 0 : count;
}

qint64 BarePeer::sendUntilFull(const QByteArray &piece)
{
    qint64 total = 0;
    for (;;) {
        const qint64 count = send(piece);
        total += count;
        // A short send means the system's buffer is full. Pieces of 1000 bytes taken as 1000,
        // 1000, then 300 give a total of 2300.
        if (count < piece.size())
            return total;
    }
}

bool BarePeer::hasReadToTheEnd()
{
    char bytes[16384];
    for (;;) {
        const ssize_t count = ::recv(m_descriptor, bytes, sizeof bytes, MSG_DONTWAIT);
        if (count > 0)
            m_received.append(bytes, count);
        else
            return count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
    }
}

bool BarePeer::hasTheServerShutItsSending() const
{
    pollfd watched {m_descriptor, POLLRDHUP, 0};
    return ::poll(&watched, 1, 0) == 1;
}

void BarePeer::shutSending()
{
    ::shutdown(m_descriptor, SHUT_WR);
}

qint64 unreadBytesOf(int descriptor)
{
    int count = 0;
    return ::ioctl(descriptor, FIONREAD, &count) == 0 ? count : -1;
}

qint64 unsentBytesOf(int descriptor)
{
    int count = 0;
    return ::ioctl(descriptor, SIOCOUTQ, &count) == 0 ? count : -1;
}

bool hasShutItsSending(int descriptor)
{
    tcp_info info {};
    socklen_t size = sizeof info;
    if (::getsockopt(descriptor, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return false;
    return info.tcpi_state != TCP_ESTABLISHED && info.tcpi_state != TCP_CLOSE_WAIT
        && info.tcpi_state != TCP_SYN_SENT && info.tcpi_state != TCP_SYN_RECV;
}

} // namespace test_support
