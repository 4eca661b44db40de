#pragma once

#include <QString>
#include <QtGlobal>

namespace halvex_server_core {

// The bounds of the login throttle, each settable (the command line sets
// the first three), clamped to sane values by clamped().
//
// Per user name and source: a burst of wrong passwords, then one more each
// refill interval; the defaults leave a user who mistypes several tries and
// an attacker a few dozen guesses an hour per name and source.
//
// Per user name across all sources: a ceiling of wrong passwords an hour,
// past which only the sources that logged in as the name within
// knownSourceDays are checked, so that guesses from many addresses stop
// while the user's own office and home still get in.
struct LoginThrottleLimits
{
    static constexpr int defaultBurstTries = 5;
    static constexpr qint64 defaultRefillIntervalMillis = 60 * 1000;
    // A try a day is the slowest refill: the throttle looks (burst - 1)
    // refill intervals ahead, which must stay within 64-bit milliseconds
    // for any burst.
    static constexpr qint64 highestRefillIntervalMillis = 24 * 60 * 60 * 1000;
    // About a hundred bytes each.
    static constexpr int defaultMaxTrackedPairs = 100 * 1000;
    static constexpr int defaultAccountFailuresPerHour = 100;
    static constexpr qint64 accountFailureWindowMillis = 60 * 60 * 1000;
    // Wrong passwords are counted per account over an hour, so more than one
    // a millisecond cannot be told apart.
    static constexpr int highestAccountFailuresPerHour = int(accountFailureWindowMillis);
    static constexpr int defaultMaxTrackedAccounts = 100 * 1000;
    static constexpr int defaultKnownSourceDays = 30;
    // The user's office, home, phone networks and a few more; the oldest go
    // first.
    static constexpr int defaultMaxKnownSourcesPerAccount = 16;
    // Only a right password adds an account, so this is reached only by as
    // many users; about 400 bytes each.
    static constexpr int defaultMaxKnownSourceAccounts = 100 * 1000;
    static constexpr int defaultMaxWaitingTries = 10 * 1000;

    // Wrong passwords one source may try for one user name in a row.
    int burstTries = defaultBurstTries;
    qint64 refillIntervalMillis = defaultRefillIntervalMillis;
    // The (user name, source) pairs remembered at once; past it the fullest
    // buckets are forgotten first.
    int maxTrackedPairs = defaultMaxTrackedPairs;
    // Wrong passwords for one user name from all sources together, within
    // accountFailureWindowMillis.
    int accountFailuresPerHour = defaultAccountFailuresPerHour;
    // The user names whose counts are remembered at once; past it the
    // fullest are forgotten first.
    int maxTrackedAccounts = defaultMaxTrackedAccounts;
    // How long a source that logged in as a user name stays known to it.
    int knownSourceDays = defaultKnownSourceDays;
    int maxKnownSourcesPerAccount = defaultMaxKnownSourcesPerAccount;
    int maxKnownSourceAccounts = defaultMaxKnownSourceAccounts;
    // Tries that wait, all names together, for the checks running for their
    // name and source to give a try back; past it a try with none left is
    // refused at once.
    int maxWaitingTries = defaultMaxWaitingTries;

    // Each value out of its range taken as the nearest in it.
    LoginThrottleLimits clamped() const;
    // One line for the log at start.
    QString toString() const;
};

} // namespace halvex_server_core
