#pragma once

#include <QString>
#include <QtGlobal>

class QHostAddress;

namespace tcp_connection_impl {

// The bounds of TcpConnectionLimits (and the memory budget) that end a
// connection whose client oversteps them.
enum class ClosingBound {
    LoginTimeout,
    FrameSizeBeforeLogin,
    FrameSilence,
    FrameArrivalTime,
    UnsentBytes,
    MemoryBudget,
    WriteStall,
};

// Counts the connections that each bound has closed since the start and
// tells of them in at most linesPerWindow lines per window and bound; the
// next line after a pause says how many were left out, so a client that
// trips a bound on connection after connection cannot flood the log.
// Thread-safe: the workers of every thread report here.
class BoundHitLog
{
public:
    static constexpr int linesPerWindow = 5;
    static constexpr qint64 windowMillis = 60000;

    // One connection closed: why (a sentence) and by whom.
    static void closed(ClosingBound bound, const QString &why, const QHostAddress &peer);
};

} // namespace tcp_connection_impl
