#include "test_support/ProcessSockets.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QtEndian>

#include <unistd.h>

namespace test_support {

namespace {

// The inodes of the sockets among the descriptors, whose links read
// "socket:[INODE]".
QSet<QByteArray> socketInodesOf(qint64 processId)
{
    QSet<QByteArray> inodes;
    const QString folder = QStringLiteral("/proc/%1/fd").arg(processId);
    for (const QString &descriptor :
         QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray link = QFile::encodeName(folder + QLatin1Char('/') + descriptor);
        const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
        const QByteArray text(target, length > 0 ? length : 0);
        if (text.startsWith("socket:[") && text.endsWith(']'))
            inodes.insert(text.mid(8, text.size() - 9));
    }
    return inodes;
}

// "0100007F:93C3": the address as the kernel prints it, 32-bit words each in
// the machine's byte order, then the port.
bool parseLocalAddress(const QByteArray &text, QHostAddress *address, quint16 *port)
{
    const QList<QByteArray> parts = text.split(':');
    if (parts.size() != 2 || (parts[0].size() != 8 && parts[0].size() != 32))
        return false;
    QByteArray networkOrder;
    for (qsizetype word = 0; word < parts[0].size(); word += 8) {
        bool ok = false;
        const quint32 value = parts[0].mid(word, 8).toUInt(&ok, 16);
        if (!ok)
            return false;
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

} // namespace test_support
