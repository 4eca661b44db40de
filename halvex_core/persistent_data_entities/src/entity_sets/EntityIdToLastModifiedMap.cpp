#include "entity_sets/EntityIdToLastModifiedMap.h"

#include <QCryptographicHash>
#include <QStringList>

namespace persistent_data_entities {

namespace {

void addLittleEndianInt64(QCryptographicHash &hash, qint64 value)
{
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = char(quint64(value) >> (8 * i));
    hash.addData(QByteArrayView(bytes, sizeof bytes));
}

} // namespace

EntityIdToLastModifiedMap EntityIdToLastModifiedMap::subMap(const EntityIdRange &range) const
{
    EntityIdToLastModifiedMap result;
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
    const qint64 pageSize = qMax<qint64>(entitiesPerPage, 1);
    QList<EntityPage> pages;
    auto it = entityIdToLastModifiedUtcMillis.cbegin();
    const auto end = entityIdToLastModifiedUtcMillis.cend();
    while (it != end) {
        const qint64 firstEntityId = it.key();
        qint64 lastEntityId = firstEntityId;
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (qint64 count = 0; count < pageSize && it != end; ++count, ++it) {
            addLittleEndianInt64(hash, it.key());
            addLittleEndianInt64(hash, it.value());
            lastEntityId = it.key();
        }
        pages.append(EntityPage(firstEntityId, lastEntityId, hash.result()));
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
