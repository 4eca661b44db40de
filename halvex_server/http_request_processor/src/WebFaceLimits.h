#pragma once

#include "HttpServerLimits.h"
#include "TcpConnectionLimits.h"

#include <QString>
#include <QtGlobal>

// What a client of the Web face (the JSON Web API, the static pages and the
// WebSocket event endpoint) may take of the server, all in one place; the
// HTTP server under it keeps to HttpServerLimits, and the memory its peers
// make it hold draws from the port's budget.
struct WebFaceLimits
{
    // A JSON body: no larger than the binary protocol's largest frame,
    // which carries the same requests. A login's, read before any
    // authentication: a user name and a password.
    static constexpr qint64 maxJsonBodySize = tcp_connection::TcpConnectionLimits::maxFrameSize;
    static constexpr qint64 maxLoginBodySize = 64 * 1024;
    // The most files one share-files request may share, and the most rooms
    // it may post them into.
    static constexpr int maxSharedFiles = 100;
    static constexpr int maxSharingRooms = 100;

    // The connection caps when descriptors are plenty; a lower open-files
    // limit lowers them. Descriptors kept, beyond the connections', for the
    // database, the logs, the listeners, the binary protocol's sockets and
    // the files being served: a quarter of the limit, and at least
    // minReservedDescriptors.
    static constexpr int maxHttpConnections = HttpServerLimits::defaultMaxConnections;
    static constexpr int maxWebSocketConnections = 1000;
    static constexpr qint64 minReservedDescriptors = 256;

    // Waits before authentication, each a stage of the connection's
    // AdmissionTicket: the first bytes of an HTTP socket tell an upgrade of
    // the event path from other requests within eventPathTimeoutMillis, and
    // an upgrade is whole within upgradeTimeoutMillis of its hand-over.
    static constexpr qint64 eventPathTimeoutMillis = 10000;
    static constexpr qint64 upgradeTimeoutMillis = 10000;

    // An open WebSocket is pinged every pingIntervalMillis (more often when
    // its session's timeout is shorter) and cut off when a ping or its
    // closing handshake goes unanswered for pongTimeoutMillis. What its
    // peer sends is read by nobody: a message or frame over
    // maxIncomingMessageSize closes it. More than maxBacklogBytes unsent
    // cuts it off.
    static constexpr qint64 pingIntervalMillis = 30000;
    static constexpr qint64 pongTimeoutMillis = 20000;
    static constexpr quint64 maxIncomingMessageSize = 4096;
    // The library takes a frame's header (at most 14 bytes) out of the
    // socket before its payload is whole, so the length it announces is not
    // at hand: every frame is given the time of the largest one.
    static constexpr qint64 maxIncomingFrameSize = 14 + qint64(maxIncomingMessageSize);
    static constexpr qint64 maxBacklogBytes = 8 * 1024 * 1024;

    // Every bound in one line, for the start-up log.
    static QString toString();
};
