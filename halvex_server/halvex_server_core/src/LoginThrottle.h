#pragma once

#include "LoginThrottleLimits.h"

#include "prime/LogLineBudget.h"

#include <QHash>
#include <QObject>

#include <set>
#include <utility>

class QHostAddress;

namespace halvex_server_core {

// Bounds the password guesses of one source address for one user name, on
// every road that checks a password (the binary login, the Web API's login
// and its Basic credentials), so that nobody guesses freely, while nobody
// can lock another user out: other names and other addresses are never
// slowed, and a success costs nothing, so thousands of users logging in
// again from one address all get through.
//
// Each (user name, address) pair has a token bucket of burstTries tokens
// that refills by one every refillIntervalMillis. A login may have its
// password checked while the bucket holds a token, and a failed check takes
// one; a success takes none, however many run at once. Checks that run at
// once are all let through while a token is left, and each of their
// failures counts, beyond the burst too, putting off the refill: over time
// a pair gets one guess per interval whatever it runs in parallel. A login
// that finds the bucket empty must be answered as a wrong password would
// be, without the check: it costs the server nothing, and its answer tells
// the peer nothing more. An address counts as its source (peerSourceKey):
// an IPv6 address by its /64.
//
// A full bucket is not remembered. At most maxTrackedPairs are, the
// fullest forgotten first when another comes. Refused tries and forgotten
// buckets are counted and logged, a few lines a minute at most. Time comes
// from Clock::current()'s monotonic clock. Main thread only.
class LoginThrottle : public QObject
{
public:
    LoginThrottle(const LoginThrottleLimits &limits, QObject *parent);

    // True when the pair's password may be checked; false when the try is
    // refused (counted, logged).
    bool mayTry(const QString &userName, const QHostAddress &address);
    // A check found the password wrong (or the user missing or inactive).
    void countFailure(const QString &userName, const QHostAddress &address);

    const LoginThrottleLimits &limits() const { return m_limits; }
    qint64 refusedTries() const { return m_refusedTries; }
    qint64 forgottenPairs() const { return m_forgottenPairs; }
    int trackedPairs() const { return int(m_fullAtByKey.size()); }

private:
    // The first 128 bits of a SHA-256 of name and address: a fixed size,
    // however long the name a peer sends.
    using Key = std::pair<quint64, quint64>;

    static Key keyOf(const QString &userName, const QHostAddress &address);
    void setFullAt(const Key &key, qint64 oldFullAt, qint64 newFullAt, qint64 now);
    void makeRoom();
    void logRefusal(const QString &userName, const QHostAddress &address);

    LoginThrottleLimits m_limits;
    // When each remembered bucket is full again; a bucket with fewer tokens
    // has a later time, one with none a time at least burstTries - 1
    // intervals ahead.
    QHash<Key, qint64> m_fullAtByKey;
    // The same, fullest first.
    std::set<std::pair<qint64, Key>> m_keysByFullAt;
    qint64 m_refusedTries = 0;
    qint64 m_forgottenPairs = 0;
    LogLineBudget m_refusalLogBudget;
    LogLineBudget m_forgetLogBudget;
};

} // namespace halvex_server_core
