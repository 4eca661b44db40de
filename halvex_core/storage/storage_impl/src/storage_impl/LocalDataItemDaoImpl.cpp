/*
 * Stores local data items in LOCAL_DATA_ITEM through the base class's read and write helpers, and
 * keeps the cache invalidation triggers in step with StorageCache items. Inserting such an item
 * lists the file's other tables and runs CREATE TRIGGER IF NOT EXISTS for each table and watched
 * operation. Deleting items by that type runs the matching DROP TRIGGER IF EXISTS. Trigger
 * statements go through execSqlQuery, so they join the transaction that the preceding write
 * opened.
 */
#include "storage_impl/LocalDataItemDaoImpl.h"

#include "storage_impl/DatabaseSchema.h"

using namespace persistent_data_entities;

namespace storage_impl {

namespace {

constexpr char localDataItemInsertSql[]
    = "INSERT INTO LOCAL_DATA_ITEM (LOCAL_DATA_ITEM_ID, DATA_TYPE, DATA) VALUES (?, ?, ?)";
constexpr char localDataItemUpdateSql[]
    = "UPDATE LOCAL_DATA_ITEM SET DATA_TYPE = ?, DATA = ? WHERE LOCAL_DATA_ITEM_ID = ?";
constexpr char localDataItemFindByIdSql[] = "SELECT * FROM LOCAL_DATA_ITEM WHERE LOCAL_DATA_ITEM_ID = ?";
constexpr char localDataItemSelectByTypeSql[]
    = "SELECT * FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = ? ORDER BY LOCAL_DATA_ITEM_ID ASC";
constexpr char localDataItemSelectByTypeWithLimitSql[]
    = "SELECT * FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = ? ORDER BY LOCAL_DATA_ITEM_ID ASC LIMIT ?";
constexpr char localDataItemDeleteByIdSql[] = "DELETE FROM LOCAL_DATA_ITEM WHERE LOCAL_DATA_ITEM_ID = ?";
constexpr char localDataItemDeleteByTypeSql[] = "DELETE FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = ?";
constexpr char localDataItemTableNamesSql[]
    = "SELECT name FROM sqlite_schema WHERE type == 'table' and name != 'LOCAL_DATA_ITEM'";

// selectLocalDataItemsByDataType reads this value as no limit and runs the statement without
// LIMIT.
constexpr int noLimit = -1;

// The changes each covered table is watched for, in the order the triggers
// are created and dropped.
const char *const watchedOperations[] = {"INSERT", "DELETE", "UPDATE"};

bool isStorageCache(const LocalDataItemDataType &dataType)
{
    return dataType == LocalDataItemDataType::StorageCache;
}

// For table ROOM and INSERT the name is ON_ROOM_ROW_INSERT; creating and dropping build it the
// same way, so a drop finds what a create made.
QString cacheInvalidationTriggerName(const QString &table, const char *operation)
{
    return QStringLiteral("ON_") + table + QStringLiteral("_ROW_") + QLatin1String(operation);
}

// For ROOM and DELETE this gives CREATE TRIGGER IF NOT EXISTS ON_ROOM_ROW_DELETE AFTER DELETE ON
// ROOM BEGIN DELETE FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = <n>;END, where n is the StorageCache
// number.
QString createCacheInvalidationTriggerSql(const QString &table, const char *operation)
{
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS ")
        + cacheInvalidationTriggerName(table, operation) + QStringLiteral(" AFTER ")
        + QLatin1String(operation) + QStringLiteral(" ON ") + table
        + QStringLiteral(" BEGIN DELETE FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = ")
        + QString::number(LocalDataItemDataType(LocalDataItemDataType::StorageCache).toInt())
        + QStringLiteral(";END");
}

QString dropCacheInvalidationTriggerSql(const QString &table, const char *operation)
{
    return QStringLiteral("DROP TRIGGER IF EXISTS ")
        + cacheInvalidationTriggerName(table, operation);
}

} // namespace

LocalDataItemDaoImpl::LocalDataItemDaoImpl(DaoImplNeeds *daoImplNeeds)
    : DaoImplBase(daoImplNeeds, schema::localDataItemTable)
{
}

// Drawn from ID_COUNTER under LocalDataItem, so ids keep rising across restarts and deletions.
qint64 LocalDataItemDaoImpl::nextLocalDataItemId()
{
    return nextId(EntityType::LocalDataItem);
}

// The row is written first, which opens the transaction the trigger statements then join. A later
// StorageCache insert only adds triggers for tables created since.
void LocalDataItemDaoImpl::insertLocalDataItem(const LocalDataItem &item)
{
    write(STORAGE_SOURCE_PLACE, localDataItemInsertSql, item.localDataItemId(), item.dataType().toInt(),
          item.data());
    if (isStorageCache(item.dataType()))
        createCacheInvalidationTriggers();
}

void LocalDataItemDaoImpl::updateLocalDataItem(const LocalDataItem &item)
{
    write(STORAGE_SOURCE_PLACE, localDataItemUpdateSql, item.dataType().toInt(), item.data(),
          item.localDataItemId());
}

LocalDataItem LocalDataItemDaoImpl::findLocalDataItemByLocalDataItemId(qint64 localDataItemId)
{
    return findOne<LocalDataItem>(STORAGE_SOURCE_PLACE, localDataItemFindByIdSql, &fromRow, localDataItemId);
}

LocalDataItemList
LocalDataItemDaoImpl::selectLocalDataItemsByDataType(const LocalDataItemDataType &dataType,
                                                     int limit)
{
    // Any other value, 0 included, goes to the LIMIT statement, and a limit of 0 returns no rows.
    if (limit == noLimit)
        return selectAll<LocalDataItemList>(STORAGE_SOURCE_PLACE, localDataItemSelectByTypeSql, &fromRow,
                                            dataType.toInt());
    return selectAll<LocalDataItemList>(STORAGE_SOURCE_PLACE, localDataItemSelectByTypeWithLimitSql, &fromRow,
                                        dataType.toInt(), limit);
}

void LocalDataItemDaoImpl::deleteLocalDataItemByLocalDataItemId(qint64 localDataItemId)
{
    write(STORAGE_SOURCE_PLACE, localDataItemDeleteByIdSql, localDataItemId);
}

void LocalDataItemDaoImpl::deleteLocalDataItemsByDataType(const LocalDataItemDataType &dataType)
{
    // Rows go first, then the triggers. The drop runs even when no StorageCache row matched, so a
    // call with nothing stored still clears any triggers present.
    write(STORAGE_SOURCE_PLACE, localDataItemDeleteByTypeSql, dataType.toInt());
    if (isStorageCache(dataType))
        dropCacheInvalidationTriggers();
}

QList<QString> LocalDataItemDaoImpl::loadAvailableTableNames() const
{
    QList<QString> tableNames;
    // The list is read again at each StorageCache insert or type delete, so it reflects the tables
    // present at that moment. A table created later gets no triggers until the next StorageCache
    // insert.
    forEachRow(STORAGE_SOURCE_PLACE, localDataItemTableNamesSql, [&tableNames](const RowReader &row) {
        const QString name = row.text(0);
        // SQLite refuses triggers on its own tables (statistics, sequences),
        // and only SQLite itself writes them.
        if (!name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            tableNames.append(name);
    });
    return tableNames;
}

void LocalDataItemDaoImpl::createCacheInvalidationTriggers() const
{
    for (const QString &table : loadAvailableTableNames()) {
        for (const char *operation : watchedOperations)
            m_daoImplNeeds->execSqlQuery(createCacheInvalidationTriggerSql(table, operation));
    }
}

void LocalDataItemDaoImpl::dropCacheInvalidationTriggers() const
{
    for (const QString &table : loadAvailableTableNames()) {
        for (const char *operation : watchedOperations)
            m_daoImplNeeds->execSqlQuery(dropCacheInvalidationTriggerSql(table, operation));
    }
}

// SELECT * is read by position as id, type and data, so this depends on the table's column order.
// A stored type of 200 becomes -56 through the 8-bit cast.
LocalDataItem LocalDataItemDaoImpl::fromRow(const RowReader &row)
{
    // The type is kept in 8 bits; wider stored numbers wrap as they always have.
    return LocalDataItem(row.int64(0),
                         LocalDataItemDataType::fromInt(static_cast<qint8>(row.integer(1))),
                         row.bytes(2));
}

} // namespace storage_impl
