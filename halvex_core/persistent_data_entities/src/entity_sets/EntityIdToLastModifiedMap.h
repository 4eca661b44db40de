#pragma once

#include "entity_sets/EntityIdRange.h"
#include "entity_sets/EntityPageList.h"
#include "entity_sets/FlatSet.h"

#include <QMap>

namespace persistent_data_entities {

// Entity id to that entity's last modification (UTC milliseconds), ascending
// by id: what a peer compares with its own copy, page by page.
class EntityIdToLastModifiedMap
{
public:
    QMap<qint64, qint64> entityIdToLastModifiedUtcMillis;

    // The entries inside the range; an inverted range selects nothing.
    EntityIdToLastModifiedMap subMap(const EntityIdRange &range) const;
    // Pages of entitiesPerPage entries (at least one), each with the SHA-1 over
    // its entries as little-endian id and time, 16 bytes an entry.
    EntityPageList toEntityPageList(qint64 entitiesPerPage) const;
    QString toString() const;

    bool operator==(const EntityIdToLastModifiedMap &) const = default;
};

// The map's ids, ascending.
FlatSet<qint64> int64MapKeysAsFlatSet(const EntityIdToLastModifiedMap &map);

} // namespace persistent_data_entities
