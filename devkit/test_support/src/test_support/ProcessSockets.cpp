/*
 * Finds the sockets of a process through /proc. descriptorTargetsOf reads each descriptor's link,
 * and the socket inodes among the links pick the matching rows of the process's net tables. Each
 * row's local address and state become a ProcessSocket. descriptorOfTheOtherEnd instead asks the
 * system about each descriptor of this process, matching local and peer addresses crosswise with
 * the given socket.
 */
#include "test_support/ProcessSockets.h"

#include <QAbstractSocket>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QtEndian>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {

namespace {

// The inodes of the sockets among the descriptors.
QSet<QByteArray> socketInodesOf(qint64 processId)
{
    QSet<QByteArray> inodes;
    for (const QString &target : descriptorTargetsOf(processId)) {
        // "socket:[4711]" gives the inode "4711": mid skips the 8 characters of "socket:[" and
        // drops the closing bracket.
        if (target.startsWith(QLatin1String("socket:[")) && target.endsWith(u']'))
            inodes.insert(target.mid(8, target.size() - 9).toLatin1());
    }
    return inodes;
}

bool isBoundTo(const sockaddr_storage &bound, const QHostAddress &address, quint16 port)
{
    quint16 boundPort = 0;
    QHostAddress boundAddress(reinterpret_cast<const sockaddr *>(&bound));
    // Both families store the port in network byte order. Any other family keeps port 0.
    if (bound.ss_family == AF_INET)
        boundPort = qFromBigEndian(reinterpret_cast<const sockaddr_in *>(&bound)->sin_port);
    else if (bound.ss_family == AF_INET6)
        boundPort = qFromBigEndian(reinterpret_cast<const sockaddr_in6 *>(&bound)->sin6_port);
    // TolerantConversion lets an IPv4-mapped IPv6 address equal its IPv4 form.
    return boundPort == port && boundAddress.isEqual(address, QHostAddress::TolerantConversion);
}

// "0100007F:93C3": the address as the kernel prints it, 32-bit words each in
// the machine's byte order, then the port.
bool parseLocalAddress(const QByteArray &text, QHostAddress *address, quint16 *port)
{
    const QList<QByteArray> parts = text.split(':');
    // 8 hex digits are an IPv4 address, and 32 are an IPv6 one.
    if (parts.size() != 2 || (parts[0].size() != 8 && parts[0].size() != 32))
        return false;
    QByteArray networkOrder;
    for (qsizetype word = 0; word < parts[0].size(); word += 8) {
        bool ok = false;
        const quint32 value = parts[0].mid(word, 8).toUInt(&ok, 16);
        if (!ok)
            return false;
        // Each word is appended in this machine's byte order, which undoes the kernel's printing.
        // On a little-endian machine, 0100007F becomes the bytes 7F 00 00 01, which read back
        // big-endian as 127.0.0.1.
        networkOrder.append(reinterpret_cast<const char *>(&value), sizeof value);
    }
    if (networkOrder.size() == 4)
        address->setAddress(qFromBigEndian<quint32>(networkOrder.constData()));
    else
        address->setAddress(reinterpret_cast<const quint8 *>(networkOrder.constData()));
    bool ok = false;
    *port = quint16(parts[1].toUInt(&ok, 16));
    return ok;
}

} // namespace

QStringList descriptorTargetsOf(qint64 processId)
{
    QStringList targets;
    const QString folder = QStringLiteral("/proc/%1/fd").arg(processId);
    for (const QString &descriptor :
         QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const QByteArray link = QFile::encodeName(folder + QLatin1Char('/') + descriptor);
        const ssize_t length = ::readlink(link.constData(), target, sizeof target);
        // readlink does not end the target with a zero, so its length bounds the copy. A
        // descriptor closed since the listing fails here and is skipped.
        if (length > 0)
            targets.append(QFile::decodeName(QByteArray(target, length)));
    }
    return targets;
}

QList<ProcessSocket> socketsOfProcess(qint64 processId)
{
    const QSet<QByteArray> inodes = socketInodesOf(processId);
    constexpr int tcpListenState = 0x0A;
    const struct
    {
        const char *table;
        ProcessSocket::Protocol protocol;
    } tables[] = {{"tcp", ProcessSocket::Tcp},
                  {"tcp6", ProcessSocket::Tcp},
                  {"udp", ProcessSocket::Udp},
                  {"udp6", ProcessSocket::Udp}};
    QList<ProcessSocket> sockets;
    for (const auto &table : tables) {
        QFile file(
            QStringLiteral("/proc/%1/net/%2").arg(processId).arg(QLatin1String(table.table)));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the column names
        while (!file.atEnd()) {
            // simplified collapses the column padding so a split at single spaces gives fields[1]
            // as the local address, fields[3] as the hex state and fields[9] as the inode.
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            // sl local remote st queues timer retransmits uid timeout inode ...
            if (fields.size() < 10 || !inodes.contains(fields[9]))
                continue;
            ProcessSocket socket;
            socket.protocol = table.protocol;
            if (!parseLocalAddress(fields[1], &socket.address, &socket.port))
                continue;
            socket.isListening = table.protocol == ProcessSocket::Tcp
                && fields[3].toInt(nullptr, 16) == tcpListenState;
            sockets.append(socket);
        }
    }
    return sockets;
}

int descriptorOfTheOtherEnd(const QAbstractSocket &socket)
{
    for (const QString &name :
         QDir(QStringLiteral("/proc/self/fd"))
             .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        // getsockname and getpeername fail on descriptors that are not connected sockets, so those
        // are skipped. The first descriptor whose own address is the socket's peer, and whose peer
        // is the socket's own address, wins.
        const int descriptor = name.toInt();
        sockaddr_storage local {};
        sockaddr_storage peer {};
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        if (::getsockname(descriptor, reinterpret_cast<sockaddr *>(&local), &localSize) == 0
            && ::getpeername(descriptor, reinterpret_cast<sockaddr *>(&peer), &peerSize) == 0
            && isBoundTo(local, socket.peerAddress(), socket.peerPort())
            && isBoundTo(peer, socket.localAddress(), socket.localPort())) {
            return descriptor;
        }
    }
    return -1;
}

} // namespace test_support
