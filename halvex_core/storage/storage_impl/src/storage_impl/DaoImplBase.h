#pragma once

#include "storage_impl/DaoImplNeeds.h"
#include "storage_impl/EntityType.h"
#include "storage_impl/RowReader.h"
#include "storage_impl/SourcePlace.h"
#include "storage_impl/TableSchema.h"

#include "entity_sets/EntityIdToLastModifiedMap.h"

#include <QSqlQuery>
#include <QVariant>

namespace storage_impl {

// The frame every SQLite DAO runs its statements in, so that a DAO states only
// its statement texts, the values it binds and how a row becomes a record:
//
//     constexpr char findRoomSql[] = "SELECT * FROM ROOM WHERE ROOM_ID = ?";
//     Room RoomDaoImpl::findRoomByRoomId(qint64 roomId)
//     {
//         return findOne<Room>(STORAGE_SOURCE_PLACE, findRoomSql, &fromRow, roomId);
//     }
//
// Values are bound by position in the order of the "?" marks: ids, counts and
// times as qint64, enumerations as int (the caller converts), texts as
// QString, blobs as QByteArray; a null QString or QByteArray is stored as NULL.
// Every failure is logged at critical level and thrown as StorageException
// whose where text names the DAO operation of the place. A pooled statement
// is finished before the operation returns or throws, so no cursor stays open.
class DaoImplBase
{
protected:
    // Keeps the needs (not owned) and creates the table when missing.
    DaoImplBase(DaoImplNeeds *daoImplNeeds, const TableSchema &table);
    ~DaoImplBase() = default;

    // An INSERT, UPDATE or DELETE; joins the turn's transaction.
    template<typename... Values>
    void write(const SourcePlace &place, const char *sql, const Values &...values) const
    {
        PooledStatement statement(*m_daoImplNeeds, place, sql);
        statement.execute(values...);
    }

    // The first row mapped, or Record's null form when there is none.
    template<typename Record, typename FromRow, typename... Values>
    Record findOne(const SourcePlace &place, const char *sql, FromRow fromRow,
                   const Values &...values) const
    {
        PooledStatement statement(*m_daoImplNeeds, place, sql);
        statement.execute(values...);
        Record record {};
        if (statement.next())
            record = fromRow(statement.row());
        statement.checkAfterRows();
        return record;
    }

    // Every row mapped and added to the result in row order: by insert where
    // the result has one (sets, maps), else by append.
    template<typename Result, typename FromRow, typename... Values>
    Result selectAll(const SourcePlace &place, const char *sql, FromRow fromRow,
                     const Values &...values) const
    {
        Result result;
        forEachRow(
            place, sql, [&](const RowReader &row) { addTo(result, fromRow(row)); }, values...);
        return result;
    }

    // The same for a read whose text is built per call (an IN list): a
    // one-off query, not pooled and with nothing bound.
    template<typename Result, typename FromRow>
    Result selectAllBuilt(const SourcePlace &place, const QString &sql, FromRow fromRow) const
    {
        Result result;
        forEachBuiltRow(place, sql, [&](const RowReader &row) { addTo(result, fromRow(row)); });
        return result;
    }

    // Hands every row, in row order, to onRow(const RowReader &): for reads
    // whose result is gathered from several columns or rows in a way of its own.
    template<typename OnRow, typename... Values>
    void forEachRow(const SourcePlace &place, const char *sql, OnRow onRow,
                    const Values &...values) const
    {
        PooledStatement statement(*m_daoImplNeeds, place, sql);
        statement.execute(values...);
        while (statement.next())
            onRow(statement.row());
        statement.checkAfterRows();
    }

    // The same for a read whose text is built per call.
    template<typename OnRow>
    void forEachBuiltRow(const SourcePlace &place, const QString &sql, OnRow onRow) const
    {
        QSqlQuery query(*m_daoImplNeeds->database());
        query.setForwardOnly(true);
        query.exec(sql);
        checkFailure(*m_daoImplNeeds, place, query);
        while (query.next())
            onRow(RowReader(query));
        checkFailure(*m_daoImplNeeds, place, query);
    }

    // The rows of (id, last modified time) as the map; rows that come in
    // ascending or in descending id order cost constant time each.
    template<typename... Values>
    persistent_data_entities::EntityIdToLastModifiedMap
    lastModifiedMap(const SourcePlace &place, const char *sql, const Values &...values) const
    {
        persistent_data_entities::EntityIdToLastModifiedMap map;
        forEachRow(
            place, sql,
            [&map](const RowReader &row) {
                addLastModifiedRow(&map.entityIdToLastModifiedUtcMillis, row);
            },
            values...);
        return map;
    }

    qint64 nextId(const EntityType &entityType) const;

    static qint64 int64Column0(const RowReader &row) { return row.int64(0); }

    DaoImplNeeds *m_daoImplNeeds;

private:
    // One use of a pooled statement, finished on every way out.
    class PooledStatement
    {
    public:
        PooledStatement(const DaoImplNeeds &needs, const SourcePlace &place, const char *sql)
            : m_needs(needs)
            , m_place(place)
            , m_query(needs.preparedQuery(sql))
        {
        }
        ~PooledStatement() { m_query->finish(); }
        PooledStatement(const PooledStatement &) = delete;
        PooledStatement &operator=(const PooledStatement &) = delete;

        template<typename... Values> void execute(const Values &...values)
        {
            int position = 0;
            (m_query->bindValue(position++, sqlValue(values)), ...);
            m_query->exec();
            checkFailure(m_needs, m_place, *m_query);
        }
        bool next() { return m_query->next(); }
        void checkAfterRows() const { checkFailure(m_needs, m_place, *m_query); }
        RowReader row() const { return RowReader(*m_query); }

    private:
        const DaoImplNeeds &m_needs;
        const SourcePlace &m_place;
        QSqlQuery *m_query;
    };

    static void checkFailure(const DaoImplNeeds &needs, const SourcePlace &place,
                             const QSqlQuery &query);
    static void addLastModifiedRow(QMap<qint64, qint64> *entries, const RowReader &row);

    template<typename Result, typename Element>
    static void addTo(Result &result, const Element &element)
    {
        if constexpr (requires { result.insert(element); })
            result.insert(element);
        else
            result.append(element);
    }

    static QVariant sqlValue(qint64 value) { return QVariant(value); }
    static QVariant sqlValue(int value) { return QVariant(value); }
    static QVariant sqlValue(bool value) { return QVariant(value); }
    // SQLite takes a leading U+FEFF of bound text for a byte-order mark and
    // drops it; one more in front is dropped instead, so the text is stored
    // exactly.
    static QVariant sqlValue(const QString &value)
    {
        if (value.startsWith(QChar(0xFEFF)))
            return QVariant(QChar(0xFEFF) + value);
        return QVariant(value);
    }
    static QVariant sqlValue(const QByteArray &value) { return QVariant(value); }
    static QVariant sqlValue(const QVariant &value) { return value; }
};

} // namespace storage_impl
