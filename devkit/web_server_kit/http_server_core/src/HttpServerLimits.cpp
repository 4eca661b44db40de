/*
 * Renders every limit as one readable line for the start-up log.
 */
#include "HttpServerLimits.h"

QString HttpServerLimits::toString() const
{
    // Each %n is filled by the .arg call at the same position, so a new field needs both a
    // placeholder and an .arg in matching order. The body rules go silence, grace, per-KiB, then
    // cap; the lingering rules go silence, then total, normal before over-cap. QString::arg
    // replaces the lowest-numbered placeholder first and reads %10 to %19 as two-digit markers.
    return QStringLiteral("HTTP connections: at most %1; request lines and header lines of at most "
                          "%2 bytes, header blocks of %3, the head whole within %4 ms; bodies kept "
                          "in memory of at most %5 bytes, forms of %6 bytes in %7 parts, a body "
                          "arriving with no silence of %8 ms and whole within %9 ms plus %10 ms "
                          "per KiB (at most %11 ms); %12 requests or %13 bytes of bodies "
                          "unanswered at most; a write stalled for %14 ms ends the connection, an "
                          "idle one ends after %15 ms; a connection closed after an answer "
                          "lingers until %16 ms without a byte or %17 ms in all, one over the cap "
                          "%18 ms or %19 ms.")
            .arg(maxConnections)
            .arg(maxLineSize)
            .arg(maxHeaderBlockSize)
            .arg(requestHeadTimeoutMillis)
            .arg(maxBodySize)
            .arg(maxMultipartBodySize)
            .arg(maxMultipartParts)
            .arg(bodyArrival.silenceMillis)
            .arg(bodyArrival.graceMillis)
            .arg(bodyArrival.millisPerKiB)
            .arg(bodyArrival.maxMillis)
            .arg(maxUnansweredRequests)
            .arg(maxUnansweredRequestBytes)
            .arg(writeStallTimeoutMillis)
            .arg(keepAliveIdleTimeoutMillis)
            .arg(lingering.silenceMillis)
            .arg(lingering.totalMillis)
            .arg(overCapLingering.silenceMillis)
            .arg(overCapLingering.totalMillis);
}
