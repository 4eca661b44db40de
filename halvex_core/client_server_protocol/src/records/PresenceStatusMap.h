#pragma once

#include "enumerations/PresenceStatus.h"

#include "entity_sets/KeyOrderedList.h"

#include <QList>

#include <initializer_list>

namespace client_server_protocol {

struct PresenceStatusEntry
{
    qint64 userId;
    persistent_data_entities::PresenceStatus status;

    friend bool operator==(const PresenceStatusEntry &, const PresenceStatusEntry &) = default;
};

struct PresenceStatusEntryKey
{
    static qint64 key(const PresenceStatusEntry &entry) { return entry.userId; }
};

// Users' presence statuses by user id, in id order, one status per id. The
// entries lie in one flat list: an answer about a whole large room is one
// allocation instead of one node per user.
class PresenceStatusMap
    : public persistent_data_entities::KeyOrderedList<PresenceStatusEntry, PresenceStatusEntryKey>
{
public:
    using Entry = PresenceStatusEntry;

    PresenceStatusMap() = default;
    // Entries in any order; of a repeated id the later status stays.
    PresenceStatusMap(std::initializer_list<Entry> entries);
    explicit PresenceStatusMap(QList<Entry> entries);

    // Adds or replaces the id's status; cheapest when ids come ascending.
    void insert(qint64 userId, persistent_data_entities::PresenceStatus status)
    {
        KeyOrderedList::insert({userId, status});
    }

    // The id's status, or defaultStatus for an id not in the map.
    persistent_data_entities::PresenceStatus
    value(qint64 userId, persistent_data_entities::PresenceStatus defaultStatus = {}) const;
    // The ids, ascending.
    QList<qint64> keys() const;
};

} // namespace client_server_protocol
