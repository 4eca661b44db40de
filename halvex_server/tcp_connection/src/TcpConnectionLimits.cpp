/*
 * Renders every connection bound as one line for the start-up log.
 */
#include "TcpConnectionLimits.h"

namespace tcp_connection {

QString TcpConnectionLimits::toString() const
{
    // The second value is the longer of the two login timeouts. With the defaults of 30000 and
    // 300000 it prints 300000, and an operator's timeout above 300000 prints itself, because
    // allowTimeForSelfRegistration never shortens the deadline.
    return QStringLiteral("Binary connections: login within %1 ms of the TLS handshake (%2 ms with "
                          "a self-registration under way); frames of at most %3 bytes before the "
                          "login and %4 after it, arriving with no silence of %5 ms and whole "
                          "within %6 ms plus %7 ms per KiB (at most %8 ms); at most %9 unsent "
                          "bytes before the login and %10 after it, a write stalled for %11 ms "
                          "and no whole frame for %12 ms end the connection.")
            .arg(loginTimeoutMillis)
            .arg(qMax(loginTimeoutMillis, selfRegistrationLoginTimeoutMillis))
            .arg(maxFrameSizeBeforeLogin)
            .arg(maxFrameSize)
            .arg(frameArrival.silenceMillis)
            .arg(frameArrival.graceMillis)
            .arg(frameArrival.millisPerKiB)
            .arg(frameArrival.maxMillis)
            .arg(maxUnsentBytesBeforeLogin)
            .arg(maxUnsentBytes)
            .arg(writeStallTimeoutMillis)
            .arg(pingTimeoutMillis);
}

} // namespace tcp_connection
