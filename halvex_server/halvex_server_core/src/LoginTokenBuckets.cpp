/*
 * Keeps a token bucket per key as a single number: the monotonic time at which the bucket is full
 * again. That time is held both in a hash by key and in a set ordered by time. take pushes the
 * time one interval later and giveBack pulls it one earlier. setFullAt keeps the hash and the set
 * in step, forgets buckets that are full by now, and evicts the soonest-full when maxTracked is
 * reached.
 */
#include "LoginTokenBuckets.h"

#include "prime/Clock.h"

#include <QDebug>

#include <algorithm>

namespace halvex_server_core {

namespace {

constexpr int forgetLogLinesPerMinute = 10;
constexpr qint64 forgetLogWindowMillis = 60 * 1000;

} // namespace

LoginTokenBuckets::LoginTokenBuckets(int capacity, qint64 refillIntervalMillis, int maxTracked,
                                     const QString &what)
    : m_capacity(std::max(1, capacity))
    , m_refillIntervalMillis(std::max<qint64>(1, refillIntervalMillis))
    , m_maxTracked(std::max(1, maxTracked))
    , m_what(what)
    , m_forgetLogBudget(forgetLogLinesPerMinute, forgetLogWindowMillis)
{
}

bool LoginTokenBuckets::hasToken(const LoginKey &key) const
{
    const auto found = m_fullAtByKey.constFind(key);
    // A token is left while the full time is at most capacity - 1 intervals ahead. With capacity 5
    // and 60,000 ms, a time 240,000 ms ahead leaves one token, and 240,001 ms ahead leaves none.
    // An unknown key is a full bucket.
    return found == m_fullAtByKey.cend()
        || *found - Clock::current().monotonicMillis() <= (m_capacity - 1) * m_refillIntervalMillis;
}

bool LoginTokenBuckets::take(const LoginKey &key)
{
    const qint64 now = Clock::current().monotonicMillis();
    const bool hadToken = hasToken(key);
    // A full or unknown bucket starts from now, so its first take sets now + interval. A take on
    // an empty bucket still moves the time on.
    const qint64 fullAt = std::max(now, m_fullAtByKey.value(key, now));
    setFullAt(key, fullAt + m_refillIntervalMillis, now);
    // True only for the take that emptied the bucket; takes from an already empty one return
    // false.
    return hadToken && !hasToken(key);
}

void LoginTokenBuckets::giveBack(const LoginKey &key)
{
    const auto found = m_fullAtByKey.constFind(key);
    if (found == m_fullAtByKey.cend())
        return;
    setFullAt(key, *found - m_refillIntervalMillis, Clock::current().monotonicMillis());
}

void LoginTokenBuckets::setFullAt(const LoginKey &key, qint64 newFullAt, qint64 now)
{
    const auto found = m_fullAtByKey.constFind(key);
    if (found != m_fullAtByKey.cend()) {
        m_keysByFullAt.erase({*found, key});
        m_fullAtByKey.erase(found);
    }
    // Forgetting full buckets first frees their room before makeRoom evicts one that still counts.
    forgetFullBuckets(now);
    // A bucket full by now, as after a give-back, is not stored.
    if (newFullAt <= now)
        return;
    makeRoom();
    m_fullAtByKey.insert(key, newFullAt);
    m_keysByFullAt.emplace(newFullAt, key);
}

void LoginTokenBuckets::forgetFullBuckets(qint64 now)
{
    while (!m_keysByFullAt.empty() && m_keysByFullAt.begin()->first <= now) {
        m_fullAtByKey.remove(m_keysByFullAt.begin()->second);
        m_keysByFullAt.erase(m_keysByFullAt.begin());
    }
}

void LoginTokenBuckets::makeRoom()
{
    // The set's first entry is full soonest, so evicting it loses the least count.
    while (m_keysByFullAt.size() >= size_t(m_maxTracked)) {
        m_fullAtByKey.remove(m_keysByFullAt.begin()->second);
        m_keysByFullAt.erase(m_keysByFullAt.begin());
        ++m_forgotten;
        if (!m_forgetLogBudget.mayLog())
            continue;
        m_forgetLogBudget.takeLinesLeftOut();
        qWarning().noquote() << "The login throttle is at its bound of" << m_maxTracked << m_what
                             << "and forgets the fullest; forgotten so far:" << m_forgotten;
    }
}

} // namespace halvex_server_core
