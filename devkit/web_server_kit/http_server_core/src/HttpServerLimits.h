#pragma once

#include "ArrivalDeadline.h"
#include "LingeringDeadline.h"
#include "MemoryBudget.h"
#include "WriteStallWatch.h"

#include <QString>
#include <QtGlobal>

#include <functional>

// What one HttpServer allows its peers. A request over a size limit is
// answered 413, over a line or header limit 414 or 431, a form that would
// fill the disk 507; a connection over the cap is answered 503; each time
// the connection is closed after the answer, in stages (lingering).
struct HttpServerLimits
{
    // The longest request line or header line, CR LF included, and the
    // largest header block, its empty last line included.
    static constexpr qint64 maxLineSize = 32768;
    static constexpr qint64 maxHeaderBlockSize = 32768;

    // Bodies read by Content-Length are kept in memory up to this size.
    qint64 maxBodySize = 200 * 1024 * 1024;
    // Multipart bodies stream into temporary files, bounded in all and in
    // their number of parts.
    qint64 maxMultipartBodySize = 4LL * 1024 * 1024 * 1024;
    int maxMultipartParts = 1000;
    // Where the parts' files go; empty for the system's temporary folder.
    QString temporaryDirectory;
    // Whether that folder has room for so many bytes more. Asked before a
    // multipart body writes past what was last granted, for the bytes at
    // hand and storageGrantBytes beyond; a refusal ends the request with
    // 507 and its files are removed. Unset: any amount fits.
    std::function<bool(qint64 bytes)> hasStorageRoomFor;
    static constexpr qint64 storageGrantBytes = 8 * 1024 * 1024;
    // A body refused from its head on (its answer needs none of it) is read
    // and dropped up to this many bytes while the answer leaves, so that
    // the peer of a short body reads the answer before the close.
    static constexpr qint64 maxRefusedBodyDrain = 64 * 1024;

    // What a connection's socket decrypts ahead of its reader: with the
    // reader paused, the peer is slowed by TCP instead of the buffer
    // growing.
    static constexpr qint64 socketReadBufferSize = 1024 * 1024;

    static constexpr int defaultMaxConnections = 1000;
    int maxConnections = defaultMaxConnections;
    // Requests parsed but not yet answered; at this count, or once their
    // bodies hold this many bytes, the connection stops reading until an
    // answer has left.
    int maxUnansweredRequests = 16;
    qint64 maxUnansweredRequestBytes = 16 * 1024 * 1024;
    // The budget of a server that makes its own (a budget the owner gives,
    // shared with its other connections, takes its place): bodies kept in
    // memory, of every connection together, draw from it as their bytes are
    // read. When it runs short, reading pauses on the connections that hold
    // the most, while each connection keeps a small share (the rule is
    // MemoryBudget's).
    qint64 memoryBudgetBytes = MemoryBudget::defaultLimitBytes;
    // From a request's first byte to the end of its header block; 408 after.
    qint64 requestHeadTimeoutMillis = 30000;
    // From the end of the header block: a body kept in memory must be whole
    // in time for its Content-Length, a form streamed to disk keep pace with
    // what it has sent, and neither go silent, not even while reading waits
    // for memory; 408 after.
    ArrivalRules bodyArrival;
    // Bytes waiting to be sent that the peer takes none of for this long
    // close the connection; a closing connection whose peer has not taken
    // them all this long after the close is cut off.
    qint64 writeStallTimeoutMillis = WriteStallWatch::defaultTimeoutMillis;
    // A kept-alive connection with nothing to do is closed after this.
    qint64 keepAliveIdleTimeoutMillis = 60000;
    // A connection that ends after an answer, while its peer may still be
    // sending (a refused body above all), is closed in stages, so that a
    // reset does not destroy the answer before the peer has read it: once
    // the answer has been written out, the sending side is shut and what
    // the peer sends is read and dropped until it closes, falls silent for
    // silenceMillis, or has lingered totalMillis in all; it counts against
    // the caps meanwhile. A connection over the cap lingers for less, so
    // that a flood over the cap holds few descriptors.
    LingeringRules lingering {5000, 30000};
    LingeringRules overCapLingering {1000, 2000};

    // Every bound in one line, for the start-up log.
    QString toString() const;
};
