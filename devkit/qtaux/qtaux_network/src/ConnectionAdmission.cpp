/*
 * Counts admitted connections per source key and in total. Each connection is indexed by its
 * entry, by age for finding the oldest, and by source for per-source counts, and remove() keeps
 * all three in step.
 */
#include "ConnectionAdmission.h"

#include <algorithm>
#include <utility>

ConnectionAdmission::ConnectionAdmission(const Limits &limits, Evict evict)
    : m_evict(std::move(evict))
{
    setLimits(limits);
}

void ConnectionAdmission::setLimits(const Limits &limits)
{
    // Limits are clamped to at least 1, so a zero or negative limit never refuses everyone.
    m_limits = {std::max(1, limits.maxPerSource), std::max(1, limits.maxTotal)};
}

bool ConnectionAdmission::admit(QObject *connection, const QByteArray &sourceKey)
{
    // Admitting a connection again succeeds without counting it twice.
    if (m_entries.contains(connection))
        return true;
    // A full source is refused outright and counted, and nothing is evicted for it.
    if (countOf(sourceKey) >= m_limits.maxPerSource) {
        ++m_refusedCount;
        return false;
    }
    // Evicts the oldest until there is room. With maxTotal 2 and two admitted, one goes. The loop
    // stops when nothing is left to evict.
    while (count() >= m_limits.maxTotal && evictOldest()) {
    }
    // Ages only grow, so the first entry of m_byAge is always the oldest.
    const quint64 age = m_nextAge++;
    m_entries.insert(connection, Entry {age, sourceKey});
    m_byAge.emplace(age, connection);
    ++m_countBySource[sourceKey];
    return true;
}

void ConnectionAdmission::release(QObject *connection)
{
    if (m_entries.contains(connection))
        remove(connection);
}

bool ConnectionAdmission::evictOldest()
{
    if (m_byAge.empty())
        return false;
    QObject *oldest = m_byAge.begin()->second;
    remove(oldest);
    ++m_evictedCount;
    // Removed before the callback, so a release() from inside it finds nothing and does nothing.
    m_evict(oldest);
    return true;
}

void ConnectionAdmission::remove(QObject *connection)
{
    const Entry entry = m_entries.take(connection);
    m_byAge.erase(entry.age);
    const auto source = m_countBySource.find(entry.sourceKey);
    // A source's entry is erased when its count reaches zero.
    if (--*source == 0)
        m_countBySource.erase(source);
}
