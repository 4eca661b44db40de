/*
 * Tests LocalDataItemDao on an empty storage, together with the triggers tied to items of the
 * snapshot type. The plain tests cover writing, selecting by type with a limit, reading raw type
 * values and the id counter. The trigger tests check that the first snapshot item installs an
 * insert, a delete and an update trigger on every other table in the file. They check that a
 * change to any of those tables removes every snapshot item and no other item, and that deleting
 * by the snapshot type drops the triggers. SnapshotTriggerTest then tests each trigger on its own.
 */
#include "ConversationFixture.h"

#include "storage/AttachmentDao.h"
#include "storage/LocalDataItemDao.h"
#include "storage/StorageException.h"
#include "storage_impl/DatabaseSchema.h"

#include <QSqlError>

using namespace persistent_data_entities;

namespace {

using IdList = QList<qint64>;

// The two types the tests set against each other: read-time items never install triggers, and
// snapshot items do.
const LocalDataItemDataType readTimes = LocalDataItemDataType::TextMessagesReadTimestamps;
const LocalDataItemDataType snapshot = LocalDataItemDataType::StorageCache;

class LocalDataItemDaoTest : public StorageFixture
{
protected:
    storage::LocalDataItemDao *dao() { return m_storage->localDataItemDao(); }

    // The data is "data " followed by the id, so id 3 holds "data 3".
    void insert(qint64 id, const LocalDataItemDataType &type)
    {
        dao()->insertLocalDataItem(
            LocalDataItem(id, type, QByteArray("data ") + QByteArray::number(id)));
    }

    // A limit of -1 lists every item of the type, and a limit of 0 lists none.
    IdList idsOf(const LocalDataItemDataType &type, int limit = -1)
    {
        IdList ids;
        for (const LocalDataItem &item : dao()->selectLocalDataItemsByDataType(type, limit))
            ids.append(item.localDataItemId());
        return ids;
    }

    // Sorted by name so that the list compares directly with expectedTriggerNames.
    QStringList triggerNames()
    {
        return column0("SELECT name FROM sqlite_schema WHERE type = 'trigger' ORDER BY name");
    }

    // The names of the three triggers of every table but LOCAL_DATA_ITEM.
    static QStringList expectedTriggerNames(const QStringList &extraTables = {})
    {
        QStringList tables = extraTables;
        for (const storage_impl::TableSchema *table : storage_impl::schema::allTables)
            tables.append(QString::fromLatin1(table->tableName));
        // LOCAL_DATA_ITEM gets no trigger, so writing items leaves the snapshots in place.
        tables.removeAll("LOCAL_DATA_ITEM");
        QStringList names;
        for (const QString &table : tables) {
            // Names take the form ON_<table>_ROW_<operation>, for example ON_USER_ROW_INSERT.
            for (const char *operation : {"INSERT", "DELETE", "UPDATE"})
                names.append("ON_" + table + "_ROW_" + operation);
        }
        // Sorted in the same way as triggerNames.
        names.sort();
        return names;
    }
};

TEST_F(LocalDataItemDaoTest, ItemsComeBackAsWrittenInIdOrder)
{
    insert(3, readTimes);
    insert(1, readTimes);
    // The ids go in out of order to show that selections come back by ascending id.
    insert(2, LocalDataItemDataType::Undefined);

    const LocalDataItem item = dao()->findLocalDataItemByLocalDataItemId(3);
    EXPECT_FALSE(item.isNull());
    EXPECT_EQ(item.dataType(), readTimes);
    EXPECT_EQ(item.data(), QByteArray("data 3"));
    EXPECT_TRUE(dao()->findLocalDataItemByLocalDataItemId(9).isNull());

    EXPECT_EQ(idsOf(readTimes), IdList({1, 3}));
    // A limit of 1 keeps the lowest id.
    EXPECT_EQ(idsOf(readTimes, 1), IdList({1}));
    EXPECT_EQ(idsOf(readTimes, 0), IdList());
    EXPECT_EQ(idsOf(snapshot), IdList());

    // An update can move an item to another type.
    dao()->updateLocalDataItem(LocalDataItem(3, LocalDataItemDataType::Undefined, "new"));
    EXPECT_EQ(idsOf(LocalDataItemDataType::Undefined), IdList({2, 3}));
    EXPECT_EQ(dao()->findLocalDataItemByLocalDataItemId(3).data(), QByteArray("new"));

    dao()->deleteLocalDataItemByLocalDataItemId(2);
    // Only item 1 still has the read-time type, because item 3 moved to Undefined.
    dao()->deleteLocalDataItemsByDataType(readTimes);
    EXPECT_EQ(idsOf(LocalDataItemDataType::Undefined), IdList({3}));
    EXPECT_EQ(idsOf(readTimes), IdList());
}

TEST_F(LocalDataItemDaoTest, StoredTypesAreReadThroughEightBits)
{
    insert(1, readTimes);
    insert(2, readTimes);
    // Raw values written past the DAO. 258 is 256 plus 2, and only its low eight bits count, so it
    // reads as the snapshot type, while 7 reads as Undefined.
    sql("UPDATE LOCAL_DATA_ITEM SET DATA_TYPE = 258 WHERE LOCAL_DATA_ITEM_ID = 1");
    sql("UPDATE LOCAL_DATA_ITEM SET DATA_TYPE = 7 WHERE LOCAL_DATA_ITEM_ID = 2");
    logs().clear();

    EXPECT_EQ(dao()->findLocalDataItemByLocalDataItemId(1).dataType(), snapshot);
    EXPECT_EQ(dao()->findLocalDataItemByLocalDataItemId(2).dataType(),
              LocalDataItemDataType::Undefined);
    // The two reads together log exactly one "Unexpected value:" critical line.
    EXPECT_EQ(criticalCountStartingWith("Unexpected value:"), 1);
}

TEST_F(LocalDataItemDaoTest, IdsCountOnAcrossRestarts)
{
    // The counter advances with each call and keeps its value across a reopen.
    EXPECT_EQ(dao()->nextLocalDataItemId(), 1);
    reopen();
    EXPECT_EQ(dao()->nextLocalDataItemId(), 2);
}

TEST_F(LocalDataItemDaoTest, SnapshotInstallsTheTriggersAndDeletingByItsTypeDropsThem)
{
    insert(1, readTimes);
    // A read-time item installs no trigger.
    EXPECT_TRUE(triggerNames().isEmpty());

    insert(2, snapshot);
    // The first snapshot installs three triggers for each table except LOCAL_DATA_ITEM.
    EXPECT_EQ(triggerNames(), expectedTriggerNames());
    // Each trigger runs after its operation on its table and deletes the LOCAL_DATA_ITEM rows of
    // the stored type shown.
    EXPECT_EQ(column0("SELECT sql FROM sqlite_schema WHERE name = 'ON_USER_ROW_INSERT'"),
              QStringList({"CREATE TRIGGER ON_USER_ROW_INSERT AFTER INSERT ON USER BEGIN DELETE "
                           "FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = 2;END"}));

    insert(3, snapshot);
    // A second snapshot installs nothing more. The 33 triggers are three for each of the eleven
    // other tables.
    EXPECT_EQ(triggerNames().size(), 33);

    // Neither a single delete nor the other type's delete drops them.
    dao()->deleteLocalDataItemByLocalDataItemId(2);
    dao()->deleteLocalDataItemsByDataType(readTimes);
    EXPECT_EQ(triggerNames().size(), 33);

    dao()->deleteLocalDataItemsByDataType(snapshot);
    EXPECT_TRUE(triggerNames().isEmpty());
    // Also when there is nothing left to delete.
    insert(4, snapshot);
    dao()->deleteLocalDataItemByLocalDataItemId(4);
    dao()->deleteLocalDataItemsByDataType(snapshot);
    EXPECT_TRUE(triggerNames().isEmpty());
}

TEST_F(LocalDataItemDaoTest, AnUntouchedSnapshotSurvivesARestart)
{
    insert(1, snapshot);
    // The turn is ended before the reopen. Both the snapshot row and its triggers stay in the
    // file.
    endTurn();
    reopen();

    EXPECT_EQ(idsOf(snapshot), IdList({1}));
    EXPECT_EQ(triggerNames().size(), 33);
}

TEST_F(LocalDataItemDaoTest, FirstChangeElsewhereRemovesEverySnapshotAndOnlySnapshots)
{
    insert(1, readTimes);
    insert(2, snapshot);
    insert(3, snapshot);
    // Changing a LOCAL_DATA_ITEM row fires no trigger, so both snapshots stay.
    dao()->updateLocalDataItem(LocalDataItem(1, readTimes, "changed"));
    EXPECT_EQ(idsOf(snapshot), IdList({2, 3}));

    // Any write to a watched table, here a room insert, removes every snapshot at once.
    m_storage->roomDao()->insertRoom(sampleRoom(10));

    EXPECT_EQ(idsOf(snapshot), IdList());
    EXPECT_EQ(idsOf(readTimes), IdList({1}));
    // The triggers stay until the snapshots are deleted by their type.
    EXPECT_EQ(triggerNames().size(), 33);
    // A snapshot written after that stays until the next watched change.
    insert(4, snapshot);
    EXPECT_EQ(idsOf(snapshot), IdList({4}));
}

TEST_F(LocalDataItemDaoTest, ReadTimeItemsInstallNoTrigger)
{
    insert(1, readTimes);
    // No snapshot was ever stored, so there are no triggers, and this insert leaves the read-time
    // item alone.
    m_storage->userDao()->insertUser(sampleUser(1, "anna"));

    EXPECT_EQ(idsOf(readTimes), IdList({1}));
    EXPECT_TRUE(triggerNames().isEmpty());
}

TEST_F(LocalDataItemDaoTest, TablesOfTheFileAtSnapshotTimeAreCovered)
{
    // A table outside the schema list still gets triggers, because the tables are taken from the
    // file when the snapshot is stored.
    sql("CREATE TABLE EXTRA (ID INTEGER PRIMARY KEY)");
    // SQLite's own statistics table takes no trigger.
    sql("ANALYZE");
    // Makes sure the statistics table exists, so that its absence from the trigger list is
    // meaningful.
    ASSERT_EQ(column0("SELECT count(*) FROM sqlite_schema WHERE name = 'sqlite_stat1'"),
              QStringList({"1"}));

    insert(1, snapshot);
    EXPECT_EQ(triggerNames(), expectedTriggerNames({"EXTRA"}));
    // A change to the extra table removes the snapshot, just as a change to a schema table does.
    sql("INSERT INTO EXTRA VALUES (1)");
    EXPECT_EQ(idsOf(snapshot), IdList());

    // Deleting by type also drops the extra table's triggers.
    dao()->deleteLocalDataItemsByDataType(snapshot);
    EXPECT_TRUE(triggerNames().isEmpty());
}

// One row of each table that nothing refers to, so that it can be inserted,
// updated and deleted: the statement that inserts it and the condition that
// finds it.
struct WatchedTable
{
    const char *table;
    const char *insertRow;
    const char *rowCondition;
};

// The values follow each table's column order and fit the fixture's references. User 3 and room 30
// have no relation yet, and message 99 is written by user 1 in room 30. The task rows point at
// attachment 1, which SetUp of SnapshotTriggerTest inserts.
const WatchedTable watchedTables[] = {
    {"ID_COUNTER", "INSERT INTO ID_COUNTER VALUES (99, 1)", "ENTITY_TYPE = 99"},
    {"USER", "INSERT INTO USER VALUES (99, 'u99', 'h', 0, 0, NULL, 1, 1)", "USER_ID = 99"},
    {"USER_PICTURE", "INSERT INTO USER_PICTURE VALUES (3, NULL, NULL, 1, 1)", "USER_ID = 3"},
    {"ROOM", "INSERT INTO ROOM VALUES (99, 0, 'r', NULL, 1, 1)", "ROOM_ID = 99"},
    {"USER_TO_ROOM_RELATION", "INSERT INTO USER_TO_ROOM_RELATION VALUES (3, 30, NULL)",
     "USER_ID = 3"},
    {"TEXT_MESSAGE", "INSERT INTO TEXT_MESSAGE VALUES (99, 1, 30, 0, 0, 1, 'x', NULL, 1, 1)",
     "TEXT_MESSAGE_ID = 99"},
    {"ATTACHMENT", "INSERT INTO ATTACHMENT VALUES (99, 1, 10, 1, 'f', 1, NULL, NULL, 1, 1)",
     "ATTACHMENT_ID = 99"},
    {"ATTACHMENT_UPLOAD_TASK", "INSERT INTO ATTACHMENT_UPLOAD_TASK VALUES (1, 'p', 1)",
     "ATTACHMENT_ID = 1"},
    {"ATTACHMENT_DOWNLOAD_TASK", "INSERT INTO ATTACHMENT_DOWNLOAD_TASK VALUES (1, 'p', 1)",
     "ATTACHMENT_ID = 1"},
    {"SERVER_PROPERTY", "INSERT INTO SERVER_PROPERTY VALUES (99, NULL)", "TYPE = 99"},
    {"USER_SESSION_SNAPSHOT", "INSERT INTO USER_SESSION_SNAPSHOT VALUES ('ab', 1, X'00', 1)",
     "USER_ID = 1"},
};

struct TriggerCase
{
    WatchedTable watched;
    const char *operation;

    // The test instance name, such as USER_DELETE.
    std::string name() const { return std::string(watched.table) + "_" + operation; }
};

class SnapshotTriggerTest : public ConversationFixture,
                            public ::testing::WithParamInterface<TriggerCase>
{
protected:
    void SetUp() override
    {
        ConversationFixture::SetUp();
        // Attachment 1 exists so that the task rows have something to refer to.
        m_storage->attachmentDao()->insertAttachment(
            Attachment(1, 1, 10, AttachmentState::Initial, "f", 1, {}, {}, 1, 1));
        // For DELETE and UPDATE the row must already exist. It is inserted before the snapshot
        // item, whose insert installs the triggers, so preparing the row does not remove the
        // snapshot.
        if (operation() != "INSERT") {
            ASSERT_FALSE(sql(GetParam().watched.insertRow).lastError().isValid());
        }
        // Item 1 must survive every change; item 2 is the snapshot being watched.
        items()->insertLocalDataItem(LocalDataItem(1, readTimes, "read times"));
        items()->insertLocalDataItem(LocalDataItem(2, snapshot, "snapshot"));
    }

    storage::LocalDataItemDao *items() { return m_storage->localDataItemDao(); }
    QString operation() const { return QString::fromLatin1(GetParam().operation); }

    QString change() const
    {
        const WatchedTable &watched = GetParam().watched;
        const QString table = QString::fromLatin1(watched.table);
        const QString where = QStringLiteral(" WHERE ") + watched.rowCondition;
        if (operation() == "INSERT")
            return QString::fromLatin1(watched.insertRow);
        if (operation() == "DELETE")
            return "DELETE FROM " + table + where;
        // An update that writes the same value is still an update.
        const QString column = QString(watched.rowCondition).section(' ', 0, 0);
        // The first word of the condition is the key column, so for USER_PICTURE the change is
        // UPDATE USER_PICTURE SET USER_ID = USER_ID WHERE USER_ID = 3.
        return "UPDATE " + table + " SET " + column + " = " + column + where;
    }

    // Runs the change and reports whether the snapshot survived it; the
    // change is rolled back afterwards, the snapshot with it.
    bool snapshotSurvives()
    {
        // The savepoint lets the probe run twice from the same state, because the rollback
        // restores both the changed row and the deleted snapshot.
        sql("SAVEPOINT probe");
        const QSqlQuery changed = sql(change());
        EXPECT_FALSE(changed.lastError().isValid()) << changed.lastError().text().toStdString();
        // One affected row shows that the condition matches only the prepared row.
        EXPECT_EQ(changed.numRowsAffected(), 1);
        const bool survives = !items()->findLocalDataItemByLocalDataItemId(2).isNull();
        // The read-time item must never be removed.
        EXPECT_FALSE(items()->findLocalDataItemByLocalDataItemId(1).isNull());
        sql("ROLLBACK TO probe");
        sql("RELEASE probe");
        return survives;
    }
};

TEST_P(SnapshotTriggerTest, FiresOnTheChangeItWatchesAndNoOtherTriggerDoes)
{
    // With every trigger in place, the change removes the snapshot.
    EXPECT_FALSE(snapshotSurvives());

    // With only the matching trigger dropped, the snapshot survives, so no other trigger reacts to
    // this change.
    sql(QStringLiteral("DROP TRIGGER ON_") + GetParam().watched.table + "_ROW_" + operation());
    EXPECT_TRUE(snapshotSurvives());
}

std::vector<TriggerCase> everyTrigger()
{
    // Three operations for each of the eleven watched tables give 33 cases, one per installed
    // trigger.
    std::vector<TriggerCase> cases;
    for (const WatchedTable &watched : watchedTables) {
        for (const char *operation : {"INSERT", "DELETE", "UPDATE"})
            cases.push_back({watched, operation});
    }
    return cases;
}

// Each instance is named by its table and operation.
INSTANTIATE_TEST_SUITE_P(Tables, SnapshotTriggerTest, ::testing::ValuesIn(everyTrigger()),
                         [](const auto &info) { return info.param.name(); });

} // namespace
