#include "records/PresenceStatusMap.h"

#include <algorithm>

namespace client_server_protocol {

using persistent_data_entities::PresenceStatus;

namespace {

// The ordered list keeps the first entry of a repeated id: reversed, the
// later status comes first.
QList<PresenceStatusEntry> laterFirst(QList<PresenceStatusEntry> entries)
{
    std::reverse(entries.begin(), entries.end());
    return entries;
}

} // namespace

PresenceStatusMap::PresenceStatusMap(std::initializer_list<Entry> entries)
    : PresenceStatusMap(QList<Entry>(entries))
{
}

PresenceStatusMap::PresenceStatusMap(QList<Entry> entries)
    : KeyOrderedList(laterFirst(std::move(entries)))
{
}

PresenceStatus PresenceStatusMap::value(qint64 userId, PresenceStatus defaultStatus) const
{
    const qsizetype index = indexOfKey(userId);
    return index >= 0 ? at(index).status : defaultStatus;
}

QList<qint64> PresenceStatusMap::keys() const
{
    QList<qint64> ids;
    ids.reserve(size());
    for (const Entry &entry : *this)
        ids.append(entry.userId);
    return ids;
}

} // namespace client_server_protocol
