#pragma once

#include "LoginKey.h"

#include "prime/LogLineBudget.h"

#include <QHash>
#include <QString>

#include <set>
#include <utility>

namespace halvex_server_core {

// Token buckets by key, for the login throttle: each holds `capacity`
// tokens and gets one back each refill interval. A take always counts, from
// an empty bucket too, putting its refill off; a token given back undoes a
// take. Time comes from Clock::current()'s monotonic clock.
//
// A full bucket is not remembered: it holds nothing a new one would not.
// At most maxTracked are, the fullest forgotten first when another comes,
// counted and logged ("The login throttle is at its bound of", the bound,
// what it counts, a few lines a minute at most). Main thread only.
class LoginTokenBuckets
{
public:
    // `what` names the keys in the log line: "user names with sources".
    LoginTokenBuckets(int capacity, qint64 refillIntervalMillis, int maxTracked,
                      const QString &what);

    int capacity() const { return m_capacity; }
    bool hasToken(const LoginKey &key) const;
    // Takes a token; true when that was the last one.
    bool take(const LoginKey &key);
    void giveBack(const LoginKey &key);

    int tracked() const { return int(m_fullAtByKey.size()); }
    qint64 forgotten() const { return m_forgotten; }

private:
    void setFullAt(const LoginKey &key, qint64 newFullAt, qint64 now);
    void forgetFullBuckets(qint64 now);
    void makeRoom();

    int m_capacity;
    qint64 m_refillIntervalMillis;
    int m_maxTracked;
    QString m_what;
    // When each remembered bucket is full again: a bucket with fewer tokens
    // has a later time, one with none a time at least capacity - 1
    // intervals ahead.
    QHash<LoginKey, qint64> m_fullAtByKey;
    // The same, fullest first.
    std::set<std::pair<qint64, LoginKey>> m_keysByFullAt;
    qint64 m_forgotten = 0;
    LogLineBudget m_forgetLogBudget;
};

} // namespace halvex_server_core
