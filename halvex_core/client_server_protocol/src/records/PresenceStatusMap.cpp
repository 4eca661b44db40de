#include "records/PresenceStatusMap.h"

#include <algorithm>

namespace client_server_protocol {

using persistent_data_entities::PresenceStatus;

PresenceStatusMap::PresenceStatusMap(std::initializer_list<Entry> entries)
    : PresenceStatusMap(QList<Entry>(entries))
{
}

PresenceStatusMap::PresenceStatusMap(QList<Entry> entries)
    : m_entries(std::move(entries))
{
    // Stable, so that of equal ids the later one ends last and the unique
    // pass below can keep it.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry &a, const Entry &b) { return a.userId < b.userId; });
    auto kept = m_entries.begin();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (kept != m_entries.begin() && (kept - 1)->userId == it->userId)
            *(kept - 1) = *it;
        else
            *kept++ = *it;
    }
    m_entries.erase(kept, m_entries.end());
}

void PresenceStatusMap::insert(qint64 userId, PresenceStatus status)
{
    if (m_entries.isEmpty() || m_entries.constLast().userId < userId) {
        m_entries.append({userId, status});
        return;
    }
    const qsizetype index = lowerBound(userId) - m_entries.cbegin();
    if (m_entries.at(index).userId == userId)
        m_entries[index].status = status;
    else
        m_entries.insert(index, {userId, status});
}

PresenceStatus PresenceStatusMap::value(qint64 userId, PresenceStatus defaultStatus) const
{
    const const_iterator it = lowerBound(userId);
    return it != m_entries.cend() && it->userId == userId ? it->status : defaultStatus;
}

QList<qint64> PresenceStatusMap::keys() const
{
    QList<qint64> ids;
    ids.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        ids.append(entry.userId);
    return ids;
}

PresenceStatusMap::const_iterator PresenceStatusMap::lowerBound(qint64 userId) const
{
    return std::lower_bound(m_entries.cbegin(), m_entries.cend(), userId,
                            [](const Entry &entry, qint64 id) { return entry.userId < id; });
}

} // namespace client_server_protocol
