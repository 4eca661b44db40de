/*
 * Builds the start-up log line listing every Web-face limit from the constants of WebFaceLimits.
 */
#include "WebFaceLimits.h"

QString WebFaceLimits::toString()
{
    // The placeholders follow the order of the arg calls: %11 and %12 appear early in the text but
    // take the eleventh and twelfth values, the shared-file and room caps. QString::arg fills the
    // lowest-numbered placeholder first.
    return QStringLiteral("Web connections: JSON bodies of at most %1 bytes, a login's of %2 "
                          "before any authentication, %11 files into %12 rooms shared at once; at "
                          "most %3 HTTP and %4 WebSocket connections while descriptors are "
                          "plenty; an upgrade of the event path told within %5 ms and whole "
                          "within %6 ms; WebSockets pinged every %7 ms and cut off when a ping or "
                          "a close goes unanswered for %8 ms, messages of at most %9 bytes taken "
                          "from them, at most %10 bytes unsent.")
        .arg(maxJsonBodySize)
        .arg(maxLoginBodySize)
        .arg(maxHttpConnections)
        .arg(maxWebSocketConnections)
        .arg(eventPathTimeoutMillis)
        .arg(upgradeTimeoutMillis)
        .arg(pingIntervalMillis)
        .arg(pongTimeoutMillis)
        .arg(maxIncomingMessageSize)
        .arg(maxBacklogBytes)
        .arg(maxSharedFiles)
        .arg(maxSharingRooms);
}
