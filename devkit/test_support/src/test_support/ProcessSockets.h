#pragma once

#include <QHostAddress>
#include <QList>
#include <QStringList>
#include <QtGlobal>

class QAbstractSocket;

namespace test_support {

// A TCP or UDP socket that a process holds, where it is bound.
struct ProcessSocket
{
    enum Protocol { Tcp, Udp };

    Protocol protocol = Tcp;
    QHostAddress address;
    quint16 port = 0;
    // A TCP socket in the LISTEN state; false for every UDP socket.
    bool isListening = false;
};

// What each open descriptor of the process is open on, as the system names
// it: a file's path (" (deleted)" after one that has no name any more), or
// "socket:[INODE]". Empty when the process cannot be looked at.
QStringList descriptorTargetsOf(qint64 processId);

// The TCP and UDP sockets, IPv4 and IPv6, among the open descriptors of the
// process, as the system's socket tables give them (/proc/PID/net). Empty
// when the process cannot be looked at.
QList<ProcessSocket> socketsOfProcess(qint64 processId);

// The descriptor of this process that holds the other end of the connected
// socket's connection: the server's end, for a server that runs in the
// test's process. -1 when no descriptor does, once the server has closed
// its end.
int descriptorOfTheOtherEnd(const QAbstractSocket &socket);

} // namespace test_support
