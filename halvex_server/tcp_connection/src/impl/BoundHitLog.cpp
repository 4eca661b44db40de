/*
 * Writes a line for each connection that a closing bound ends, at that bound's level and under its
 * name, and limits those lines per bound. A constant table gives one row per bound and is indexed
 * by the bound's value, which a compile-time check keeps true. Each bound has its own tally, which
 * all threads reach through one function-local static and which decides whether a line is written.
 */
#include "impl/BoundHitLog.h"

#include "prime/LogLineTally.h"

#include <QDebug>
#include <QHostAddress>

#include <array>

namespace tcp_connection_impl {

namespace {

// One bound's log level and the name its lines use.
struct BoundRow
{
    ClosingBound bound;
    QtMsgType level;
    const char *name;
};

// A client's fault is no fault of the server's, except where the line has
// always been a critical one.
constexpr BoundRow boundRows[] {
        {ClosingBound::LoginTimeout, QtInfoMsg, "login timeout"},
        {ClosingBound::FrameSizeBeforeLogin, QtInfoMsg, "frame size before login"},
        {ClosingBound::FrameSilence, QtInfoMsg, "frame silence"},
        {ClosingBound::FrameArrivalTime, QtInfoMsg, "frame arrival time"},
        {ClosingBound::UnsentBytes, QtCriticalMsg, "unsent bytes"},
        {ClosingBound::MemoryBudget, QtInfoMsg, "memory budget"},
        {ClosingBound::WriteStall, QtInfoMsg, "write stall"},
};
constexpr size_t boundCount = std::size(boundRows);

// Holds when row i describes bound i and every bound up to WriteStall has a row, so closed() may
// index the table by the bound's value.
constexpr bool rowsFollowTheBounds()
{
    for (size_t i = 0; i < boundCount; ++i) {
        if (size_t(boundRows[i].bound) != i)
            return false;
    }
    return boundCount == size_t(ClosingBound::WriteStall) + 1;
}
static_assert(rowsFollowTheBounds(), "one row per bound, in the order of the bounds");

struct BoundTally : LogLineTally
{
    BoundTally()
        : LogLineTally(BoundHitLog::linesPerWindow, BoundHitLog::windowMillis)
    {
    }
};

LogLineTally &tallyOf(ClosingBound bound)
{
    // Built once on first use, as the language guarantees for local statics even across threads.
    // One tally per bound keeps a noisy bound from silencing the others.
    static std::array<BoundTally, boundCount> tallies;
    return tallies[size_t(bound)];
}

void log(QtMsgType level, const QString &line)
{
    switch (level) {
    case QtCriticalMsg:
        qCritical().noquote() << line;
        break;
    case QtWarningMsg:
        qWarning().noquote() << line;
        break;
    // Any level other than critical or warning, including the info level of most rows, goes to
    // qInfo.
    default:
        qInfo().noquote() << line;
        break;
    }
}

} // namespace

void BoundHitLog::closed(ClosingBound bound, const QString &why, const QHostAddress &peer)
{
    const BoundRow &row = boundRows[size_t(bound)];
    tallyOf(bound).count([&](qint64 count, qint64 linesLeftOut) {
        // Lines that the tally held back are announced before the next one it lets through, so the
        // gap shows in the log.
        if (linesLeftOut > 0) {
            log(row.level, QStringLiteral("%1 connections closed by the %2 were not logged.")
                                   .arg(linesLeftOut)
                                   .arg(QLatin1String(row.name)));
        }
        log(row.level,
            QStringLiteral("%1 The connection from %2 is closed (%3 by the %4 since the start).")
                    .arg(why, peer.toString())
                    .arg(count)
                    .arg(QLatin1String(row.name)));
    });
}

} // namespace tcp_connection_impl
