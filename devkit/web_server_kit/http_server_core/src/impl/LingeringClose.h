#pragma once

#include "LingeringDeadline.h"

#include <QObject>

class QTcpSocket;

namespace http_server_core_impl {

// Closes a connection whose last answer has been written in stages, so that
// a peer still sending (a body refused from its head on, a request behind a
// refusal) reads that answer before the end instead of a reset: the answer
// leaves, the sending side is shut, and what the peer still sends is read
// and dropped until it closes or a bound of the rules is reached. A
// TlsServerSocket does that by itself once told the rules; any other socket
// gets an object of this class as its child, which shuts the socket's
// descriptor for sending once the socket has nothing left to write. Either
// way the socket ends by the usual roads, disconnected when the peer closes
// and an abort at a bound, and the slots it holds until then. The bound
// ends the reading, not the delivery: the descriptor is closed without a
// reset, and the system goes on delivering what it holds.
class LingeringClose : public QObject
{
    Q_OBJECT

public:
    // Rules that do not linger close the socket at once, gracefully.
    static void close(QTcpSocket *socket, const LingeringRules &rules);

private:
    LingeringClose(QTcpSocket *socket, const LingeringRules &rules);

    void shutSendingOnceWritten();
    void dropArrivals();
    void closeKeepingUnsent();

    QTcpSocket *m_socket;
    const LingeringRules m_rules;
    // Made once the sending side is shut.
    LingeringDeadline *m_deadline = nullptr;
};

} // namespace http_server_core_impl
