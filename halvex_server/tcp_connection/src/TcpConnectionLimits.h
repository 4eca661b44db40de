#pragma once

#include "ArrivalDeadline.h"
#include "WriteStallWatch.h"

#include <QString>
#include <QtGlobal>

namespace tcp_connection {

// What a client of the binary protocol may take of the server, all in one
// place. A client that oversteps a bound loses its connection, and each
// bound counts its closings in a log line it may write a few times a
// minute. Before its login a client is a stranger: it gets what the
// handshake, the login and a self-registration need, and little time for
// them. The bytes that connections hold (frames under way, answers waiting
// for their reader) also draw from the server's memory budget, which the
// connections' owner hands to the pool (MemoryBudget::defaultLimitBytes
// unless the operator sets another).
struct TcpConnectionLimits
{
    // The largest frame payload taken: before the login a login's worth,
    // after it an attachment chunk or a bulk request.
    static constexpr int maxFrameSizeBeforeLogin = 64 * 1024;
    static constexpr int maxFrameSize = 0x800000;
    // The most bytes that may wait for a client that does not read them.
    static constexpr qint64 maxUnsentBytesBeforeLogin = 64 * 1024;
    static constexpr qint64 maxUnsentBytes = 0x2800000;
    // No whole frame for this long, and none under way: the client is gone.
    static constexpr qint64 pingTimeoutMillis = 31500;
    // Bytes waiting to be sent of which the client takes none for this long.
    static constexpr qint64 writeStallTimeoutMillis = WriteStallWatch::defaultTimeoutMillis;
    // From the TLS handshake to the login; each self-registration request
    // stretches it to the life of a verification code, so that a person
    // reading the e-mail is not cut off.
    static constexpr qint64 defaultLoginTimeoutMillis = 30000;
    static constexpr qint64 selfRegistrationLoginTimeoutMillis = 300000;
    // A stranger kept an hour is more than any login needs.
    static constexpr qint64 highestLoginTimeoutMillis = 60 * 60 * 1000;
    // What a socket decrypts ahead of its reader, before the reader draws it
    // from the memory budget.
    static constexpr qint64 socketReadBufferSize = 16 * 1024;

    // Settable by the operator.
    qint64 loginTimeoutMillis = defaultLoginTimeoutMillis;
    // A frame begun must go on arriving: no silence of 30 s, the whole within
    // 30 s and a second per KiB of its announced length, at most 5 minutes.
    ArrivalRules frameArrival;

    // Every bound in one line, for the start-up log.
    QString toString() const;
};

} // namespace tcp_connection
