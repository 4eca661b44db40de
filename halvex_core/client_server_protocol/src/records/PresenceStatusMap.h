#pragma once

#include "enumerations/PresenceStatus.h"

#include <QList>

#include <initializer_list>

namespace client_server_protocol {

// Users' presence statuses by user id, in id order, one status per id. The
// entries lie in one flat list: an answer about a whole large room is one
// allocation instead of one node per user.
class PresenceStatusMap
{
public:
    struct Entry
    {
        qint64 userId;
        persistent_data_entities::PresenceStatus status;

        friend bool operator==(const Entry &, const Entry &) = default;
    };
    using const_iterator = QList<Entry>::const_iterator;

    PresenceStatusMap() = default;
    // Entries in any order; of a repeated id the later status stays.
    PresenceStatusMap(std::initializer_list<Entry> entries);
    explicit PresenceStatusMap(QList<Entry> entries);

    // Adds or replaces the id's status; cheapest when ids come ascending.
    void insert(qint64 userId, persistent_data_entities::PresenceStatus status);
    void reserve(qsizetype size) { m_entries.reserve(size); }

    // The id's status, or defaultStatus for an id not in the map.
    persistent_data_entities::PresenceStatus
    value(qint64 userId, persistent_data_entities::PresenceStatus defaultStatus = {}) const;
    // The ids, ascending.
    QList<qint64> keys() const;
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    const_iterator begin() const { return m_entries.cbegin(); }
    const_iterator end() const { return m_entries.cend(); }

    friend bool operator==(const PresenceStatusMap &, const PresenceStatusMap &) = default;

private:
    const_iterator lowerBound(qint64 userId) const;

    QList<Entry> m_entries;
};

} // namespace client_server_protocol
