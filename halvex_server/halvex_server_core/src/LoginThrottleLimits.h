#pragma once

#include <QtGlobal>

namespace halvex_server_core {

// How many wrong passwords one address may try for one user name: a burst,
// then one more try each refill interval. The defaults leave a user who
// mistypes several tries and an attacker a few dozen guesses an hour per
// name and address.
struct LoginThrottleLimits
{
    static constexpr int defaultBurstTries = 5;
    static constexpr qint64 defaultRefillIntervalMillis = 60 * 1000;
    // About a hundred bytes each.
    static constexpr int defaultMaxTrackedPairs = 100 * 1000;

    int burstTries = defaultBurstTries;
    qint64 refillIntervalMillis = defaultRefillIntervalMillis;
    // The (user name, address) pairs remembered at once; past it the
    // fullest buckets are forgotten first.
    int maxTrackedPairs = defaultMaxTrackedPairs;
};

} // namespace halvex_server_core
