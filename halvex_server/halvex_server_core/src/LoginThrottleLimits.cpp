/*
 * Clamps each throttle limit into the range the throttle and its buckets can work with, and
 * formats the limits as one log line.
 */
#include "LoginThrottleLimits.h"

#include <algorithm>

namespace halvex_server_core {

LoginThrottleLimits LoginThrottleLimits::clamped() const
{
    LoginThrottleLimits limits = *this;
    // Counts and bounds are raised to at least 1, so a bucket always holds a token and the account
    // refill division has a nonzero divisor. Only maxWaitingTries may be 0, which turns waiting
    // off.
    limits.burstTries = std::max(1, burstTries);
    // For example, 0 becomes 1 ms and two days become 86,400,000 ms.
    limits.refillIntervalMillis
        = std::clamp<qint64>(refillIntervalMillis, 1, highestRefillIntervalMillis);
    limits.maxTrackedPairs = std::max(1, maxTrackedPairs);
    // Above 3,600,000 the name's refill interval, the hour divided by the ceiling, would come out
    // as 0 ms in integer division.
    limits.accountFailuresPerHour
        = std::clamp(accountFailuresPerHour, 1, highestAccountFailuresPerHour);
    limits.maxTrackedAccounts = std::max(1, maxTrackedAccounts);
    limits.knownSourceDays = std::max(1, knownSourceDays);
    limits.maxKnownSourcesPerAccount = std::max(1, maxKnownSourcesPerAccount);
    limits.maxKnownSourceAccounts = std::max(1, maxKnownSourceAccounts);
    limits.maxWaitingTries = std::max(0, maxWaitingTries);
    return limits;
}

QString LoginThrottleLimits::toString() const
{
    // %2 is printed in seconds with fractions: 1500 ms shows as 1.5.
    return QStringLiteral("Login throttle: %1 wrong passwords in a row per user name and source, "
                          "then one each %2 s (%3 pairs remembered); %4 wrong passwords an hour "
                          "per user name from all sources, past which only sources that logged "
                          "in as it within %5 days are checked (%6 names counted, %7 sources "
                          "known for each of up to %8 names); %9 tries may wait for running "
                          "checks.")
        .arg(burstTries)
        .arg(double(refillIntervalMillis) / 1000)
        .arg(maxTrackedPairs)
        .arg(accountFailuresPerHour)
        .arg(knownSourceDays)
        .arg(maxTrackedAccounts)
        .arg(maxKnownSourcesPerAccount)
        .arg(maxKnownSourceAccounts)
        .arg(maxWaitingTries);
}

} // namespace halvex_server_core
