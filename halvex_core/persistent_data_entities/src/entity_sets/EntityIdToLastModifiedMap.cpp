/*
 * Slices the map by id range, cuts it into pages hashed over each entry's id and time bytes, and
 * renders it as text; pages follow the QMap's ascending id order, so equal maps give equal pages.
 */
#include "entity_sets/EntityIdToLastModifiedMap.h"

#include "serialization/RawByteAppenders.h"

#include <QCryptographicHash>
#include <QStringList>

namespace persistent_data_entities {

EntityIdToLastModifiedMap EntityIdToLastModifiedMap::subMap(const EntityIdRange &range) const
{
    EntityIdToLastModifiedMap result;
    // Without this guard, first greater than last could put the start past end, and the loop would
    // run off the map.
    if (range.firstEntityId() > range.lastEntityId())
        return result;
    const auto end = entityIdToLastModifiedUtcMillis.upperBound(range.lastEntityId());
    for (auto it = entityIdToLastModifiedUtcMillis.lowerBound(range.firstEntityId()); it != end;
         ++it)
        result.entityIdToLastModifiedUtcMillis.insert(result.entityIdToLastModifiedUtcMillis.cend(),
                                                      it.key(), it.value());
    return result;
}

EntityPageList EntityIdToLastModifiedMap::toEntityPageList(qint64 entitiesPerPage) const
{
    // Zero or negative becomes 1, so every page takes at least one entry and the outer loop always
    // advances.
    const qint64 pageSize = qMax<qint64>(entitiesPerPage, 1);
    QList<EntityPage> pages;
    auto it = entityIdToLastModifiedUtcMillis.cbegin();
    const auto end = entityIdToLastModifiedUtcMillis.cend();
    while (it != end) {
        const qint64 firstEntityId = it.key();
        qint64 lastEntityId = firstEntityId;
        QByteArray pageBytes;
        // Example: ids 1 to 5 at 2 per page give pages 1-2, 3-4 and 5; only the last page may be
        // shorter.
        for (qint64 count = 0; count < pageSize && it != end; ++count, ++it) {
            appendRawInt64(pageBytes, it.key());
            appendRawInt64(pageBytes, it.value());
            lastEntityId = it.key();
        }
        // The bounds are the first and last ids actually present, not a fixed stride of ids; an
        // empty map yields no pages.
        pages.append(EntityPage(firstEntityId, lastEntityId,
                                QCryptographicHash::hash(pageBytes, QCryptographicHash::Sha1)));
    }
    return EntityPageList(pages);
}

QString EntityIdToLastModifiedMap::toString() const
{
    QStringList entries;
    for (auto it = entityIdToLastModifiedUtcMillis.cbegin();
         it != entityIdToLastModifiedUtcMillis.cend(); ++it)
        entries.append(QString::number(it.key()) + QLatin1Char(':') + QString::number(it.value()));
    return QStringLiteral("EntityIdToLastModifiedMap[") + entries.join(QStringLiteral(", "))
        + QLatin1Char(']');
}

FlatSet<qint64> int64MapKeysAsFlatSet(const EntityIdToLastModifiedMap &map)
{
    return FlatSet<qint64>(map.entityIdToLastModifiedUtcMillis.keys());
}

} // namespace persistent_data_entities
