// Every engine operation that writes several rows is all or nothing: a fault
// at any row it writes leaves the database, the storage cache and the
// listeners as they were, and the turn's other writes are still committed.

#include "ConversationEngineFixture.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserToRoomRelationDeletedEngineEvent.h"
#include "engine/UserToRoomRelationEngine.h"

#include "storage/AttachmentDao.h"
#include "storage/AttachmentDownloadTaskDao.h"
#include "storage/AttachmentUploadTaskDao.h"
#include "storage/LocalDataItemDao.h"
#include "storage/StorageException.h"
#include "storage/UserPictureDao.h"
#include "storage/UserSessionSnapshotDao.h"
#include "storage_cache/StorageCache.h"

#include "sessions/UserSessionSnapshot.h"
#include "users/UserPicture.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

namespace {

using namespace persistent_data_entities;

// These are the fixture's users and rooms, and visibleState asks its per-user and per-room
// questions only for these ids.
const QList<qint64> userIds {1, 2, 3, 4};
const QList<qint64> roomIds {10, 11, 12};

// Renders ids as one comma-separated line, for example {1, 2} as 1,2, so a list compares as text.
QString joined(const QList<qint64> &ids)
{
    QStringList texts;
    for (qint64 id : ids)
        texts.append(QString::number(id));
    return texts.join(QLatin1Char(','));
}

// Everything a reader of the storage can see, derived answers included, one
// line per answer.
QStringList visibleState(storage::Storage *storage)
{
    // Called with the cache and with SQLite in turn. Comparing the two lists shows whether the
    // cache agrees with the database, derived answers such as checksums, charts and unread
    // summaries included.
    storage::TextMessageDao *messages = storage->textMessageDao();
    storage::AttachmentDao *attachments = storage->attachmentDao();
    QStringList lines;
    for (const User &user : storage->userDao()->selectAllUsers())
        lines.append(user.toString());
    lines.append(storage->roomDao()->selectAllRooms().toString());
    lines.append(
        storage->userToRoomRelationDao()->selectAllUserToRoomRelations().values().toString());
    lines.append(messages->selectTextMessagesByTextMessageIds(messages->selectAllTextMessageIds())
                     .toString());
    // Room 30, which the CreateRoom case adds, shows up only through the room and relation lines
    // above.
    for (qint64 roomId : roomIds) {
        const EntityIdToLastModifiedMap attachmentMap
            = attachments->attachmentIdToLastModifiedMap(roomId);
        lines << messages->textMessageIdToLastModifiedMap(roomId).toString()
              << QString::fromLatin1(messages->textMessageSummaryChecksum(roomId, 2).toHex())
              << QString::fromLatin1(
                     messages->discussionChartByRoomId(roomId).toByteArray().toHex())
              << joined(messages->selectUserIdsWhoCreatedTextMessagesInRoom(roomId))
              << attachmentMap.toString()
              << QString::fromLatin1(attachments->attachmentSummaryChecksum(roomId, 2).toHex());
        // Attachments are read back by the ids that the last-modified map reports, so each stored
        // attachment of the room is printed in full.
        for (const Attachment &attachment : attachments->selectAttachmentsByAttachmentIds(
                 attachmentMap.entityIdToLastModifiedUtcMillis.keys()))
            lines.append(attachment.toString());
    }
    for (qint64 userId : userIds) {
        lines << QString::fromLatin1(
            messages->unreadTextMessagesSummaryByUserId(userId).toByteArray().toHex())
              << storage->userPictureDao()->findUserPictureByUserId(userId).toString();
    }
    for (const AttachmentUploadTask &task :
         storage->attachmentUploadTaskDao()->selectAllAttachmentUploadTasks())
        lines.append(task.toString());
    for (const AttachmentDownloadTask &task :
         storage->attachmentDownloadTaskDao()->selectAllAttachmentDownloadTasks())
        lines.append(task.toString());
    for (const LocalDataItem &item : storage->localDataItemDao()->selectLocalDataItemsByDataType(
             LocalDataItemDataType::TextMessagesReadTimestamps, -1))
        lines.append(item.toString());
    for (const UserSessionSnapshot &snapshot :
         storage->userSessionSnapshotDao()->allUserSessionSnapshots())
        lines.append(QString::fromLatin1(snapshot.userSessionId()) + QLatin1Char(' ')
                     + QString::number(snapshot.userId()));
    return lines;
}

// Every row of every table as the connection sees it.
QStringList tableRows(const QSqlDatabase &database)
{
    QStringList lines;
    // Tables and rows are read in a fixed order, with names sorted and rows ordered by rowid, so
    // two reads of the same data give equal lists.
    QSqlQuery tables(database);
    tables.exec(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    QStringList tableNames;
    while (tables.next())
        tableNames.append(tables.value(0).toString());
    for (const QString &table : tableNames) {
        QSqlQuery rows(database);
        rows.exec(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY rowid"));
        while (rows.next()) {
            QStringList values {table};
            for (int column = 0; column < rows.record().count(); ++column) {
                const QVariant value = rows.value(column);
                // Blob columns are printed as hex so every value compares as text.
                values.append(value.typeId() == QMetaType::QByteArray
                                  ? QString::fromLatin1(value.toByteArray().toHex())
                                  : value.toString());
            }
            lines.append(values.join(QLatin1Char('|')));
        }
    }
    return lines;
}

// Makes the n-th row written from now on fail, whatever its table: a
// temporary trigger per table and kind of write counts the rows in the
// storage's own connection and raises at the n-th.
class RowWriteFault
{
public:
    // The table list is read before FAULT is created, so FAULT gets no trigger and the counter's
    // own update is never counted. The triggers are TEMP, so they exist only in this connection
    // and are not part of the file another connection reads.
    explicit RowWriteFault(const QSqlDatabase &database)
        : m_database(database)
    {
        QStringList tableNames;
        QSqlQuery tables(m_database);
        tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        while (tables.next())
            tableNames.append(tables.value(0).toString());
        exec(QStringLiteral("CREATE TEMP TABLE FAULT (WRITTEN INTEGER, FAIL_AT INTEGER)"));
        exec(QStringLiteral("INSERT INTO FAULT VALUES (0, 0)"));
        for (const QString &table : tableNames) {
            for (const char *kind : {"INSERT", "UPDATE", "DELETE"}) {
                // Each trigger adds one to WRITTEN before its row is written and aborts the
                // statement when the count reaches FAIL_AT. After failRow(3), the third row
                // written from then on, in any table, raises the injected fault. With FAIL_AT at 0
                // the count is already 1 at the first comparison, so nothing fails.
                exec(QStringLiteral("CREATE TEMP TRIGGER FAULT_%1_%2 BEFORE %2 ON %1 BEGIN "
                                    "UPDATE FAULT SET WRITTEN = WRITTEN + 1; "
                                    "SELECT RAISE(ABORT, 'injected fault') FROM FAULT "
                                    "WHERE WRITTEN = FAIL_AT; END")
                         .arg(table, QLatin1String(kind)));
            }
        }
    }

    // 0 fails nothing.
    void failRow(int row)
    {
        // Also resets the count, so rows are counted from this call on.
        exec(QStringLiteral("UPDATE FAULT SET WRITTEN = 0, FAIL_AT = %1").arg(row));
    }

private:
    void exec(const QString &text)
    {
        QSqlQuery query(m_database);
        // A failed assertion here returns only from exec, and the test records the failure.
        ASSERT_TRUE(query.exec(text)) << qPrintable(text);
    }

    QSqlDatabase m_database;
};

// The engine over the storage cache over SQLite, with a conversation in which
// every cascade has something to take: users 1 to 4 (4 an administrator);
// public room 10 with 1, 2 and 3, private room 11 with 1 and 2, public room
// 12 with 2 and 3; discussions, attachments with their transfer tasks, a
// picture and session snapshots.
class AtomicOperationTest : public test_support::LogCapturingTest
{
protected:
    void SetUp() override
    {
        // The conversation is stored and committed before the fault triggers exist, so none of its
        // writes are counted.
        LogCapturingTest::SetUp();
        m_sqlite = new storage_impl::StorageImpl(databasePath(), nullptr);
        m_cache = storage_cache::StorageCache::create(m_sqlite, nullptr);
        m_engine = engine::Engine::create(m_cache, nullptr);
        // Records each event's type name in the order of emission, and the tests clear m_events
        // before the operation they check.
        QObject::connect(
            m_engine, &engine::Engine::engineEvent, m_engine,
            [this](const engine::EngineEvent &event) { m_events.append(event.type().name()); });
        storeConversation();
        endTurn();
        m_fault = std::make_unique<RowWriteFault>(connection());
    }

    void TearDown() override
    {
        // The fault's connection handle is released before the engine is deleted.
        m_fault.reset();
        delete m_engine;
        LogCapturingTest::TearDown();
    }

    QString databasePath() { return tempPath() + QStringLiteral("/atomic.db"); }
    // Looks up the storage's connection by using the database path as its name, without opening
    // it. Reads through it see writes that are not yet committed.
    QSqlDatabase connection() { return QSqlDatabase::database(databasePath(), false); }

    // The turn's transaction commits when the event loop runs.
    void endTurn()
    {
        // Running the queued events lets the turn's transaction commit.
        QCoreApplication::processEvents();
        ASSERT_FALSE(m_engine->hasUncommittedWrites());
    }

    // What another process would read from the file now.
    QStringList committedRows()
    {
        // A connection of its own sees only committed data, and none of the storage connection's
        // temporary triggers or its FAULT table.
        const QString name = QStringLiteral("observer");
        QStringList rows;
        {
            QSqlDatabase observer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            observer.setDatabaseName(databasePath());
            EXPECT_TRUE(observer.open());
            rows = tableRows(observer);
        }
        // The inner scope ends the observer handle first, so removing the connection leaves no
        // handle still using it.
        QSqlDatabase::removeDatabase(name);
        return rows;
    }

    void storeConversation()
    {
        // Only user 4 is made administrator, by passing userId == 4.
        for (qint64 userId : userIds)
            m_cache->userDao()->insertUser(User(userId, QStringLiteral("user%1").arg(userId),
                                                QStringLiteral("hash"), UserStatus::Active,
                                                userId == 4, {}, 1, 2));
        storeRoom(10, RoomType::Public, {1, 2, 3});
        storeRoom(11, RoomType::Private, {1, 2});
        storeRoom(12, RoomType::Public, {2, 3});
        storage::TextMessageDao *messages = m_cache->textMessageDao();
        // Room 10 gets two discussions, 101 replying to 100 and 103 replying to 102, so both
        // deleting a message and giving a reply a new parent have replies to work on.
        messages->insertTextMessage(sampleMessage(100, 1, 10));
        messages->insertTextMessage(sampleMessage(101, 2, 10, 100));
        messages->insertTextMessage(sampleMessage(102, 2, 10, 0, 2000));
        messages->insertTextMessage(sampleMessage(103, 1, 10, 102, 2000));
        messages->insertTextMessage(sampleMessage(110, 1, 11));
        messages->insertTextMessage(sampleMessage(120, 2, 12));
        // Attachments 200 and 201 hang on room 10's messages and 202 hangs on room 11's. The
        // upload task on 200 and the download task on 201 give room 10's cascades task rows to
        // delete.
        m_cache->attachmentDao()->insertAttachment(sampleAttachment(200, 100, 10));
        m_cache->attachmentDao()->insertAttachment(sampleAttachment(201, 101, 10));
        m_cache->attachmentDao()->insertAttachment(sampleAttachment(202, 110, 11));
        m_cache->attachmentUploadTaskDao()->insertAttachmentUploadTask(AttachmentUploadTask(
            200, QStringLiteral("/local/up200"), AttachmentUploadTaskState::Active));
        m_cache->attachmentDownloadTaskDao()->insertAttachmentDownloadTask(AttachmentDownloadTask(
            201, QStringLiteral("/local/201"), AttachmentDownloadTaskState::Active));
        m_cache->userPictureDao()->insertUserPicture(
            UserPicture(1, QByteArray("picture"), {}, 1, 1));
        // Snapshot ids are "session" followed by the user id, stored for users 1 and 2.
        for (qint64 userId : {1, 2})
            m_cache->userSessionSnapshotDao()->insertUserSessionSnapshot(UserSessionSnapshot(
                QByteArray("session") + QByteArray::number(userId), userId, {}, 5));
    }

    void storeRoom(qint64 roomId, RoomType type, const QList<qint64> &memberIds)
    {
        m_cache->roomDao()->insertRoom(
            Room(roomId, type, QStringLiteral("Room %1").arg(roomId), {}, 1, 2));
        for (qint64 userId : memberIds)
            m_cache->userToRoomRelationDao()->insertUserToRoomRelation(
                UserToRoomRelation(userId, roomId, {}));
    }

    storage_impl::StorageImpl *m_sqlite = nullptr;
    storage_cache::StorageCache *m_cache = nullptr;
    engine::Engine *m_engine = nullptr;
    std::unique_ptr<RowWriteFault> m_fault;
    QStringList m_events;
};

// Describes a cascade to run under the fault; name gives the test its suffix and its printed
// parameter.
struct CascadeCase
{
    const char *name;
    std::function<void(engine::Engine *)> run;
};

void PrintTo(const CascadeCase &cascade, std::ostream *out)
{
    *out << cascade.name;
}

class CascadeFaultTest : public AtomicOperationTest,
                         public ::testing::WithParamInterface<CascadeCase>
{
};

// Row by row: the cascade fails at its first row, then at its second, ...,
// until it writes all of its rows and succeeds.
TEST_P(CascadeFaultTest, AFaultAtAnyRowUndoesTheWholeCascadeAndKeepsTheTurnsOtherWrites)
{
    int failingRows = 0;
    // failingRows ends as the number of rows the cascade writes. A cascade that writes five rows
    // fails at rows 1 to 5, succeeds at row 6 and leaves failingRows at 5.
    for (int row = 1;; ++row) {
        ASSERT_LT(row, 200) << "the cascade never succeeded";
        // Another write of the same turn, before the cascade.
        m_engine->serverPropertyEngine()->setServerId(QByteArray::number(row));
        // A new server id each round gives every turn a write of its own before the cascade, and
        // undoing the cascade must keep that write.
        const QStringList visibleBefore = visibleState(m_cache);
        // Read through the storage's own connection, so the uncommitted server id write is
        // included.
        const QStringList rowsBefore = tableRows(connection());
        m_events.clear();

        // Armed after the reads and the server id write, so only the cascade's rows are counted.
        m_fault->failRow(row);
        bool failed = false;
        try {
            GetParam().run(m_engine);
        } catch (const storage::StorageException &exception) {
            failed = true;
            EXPECT_TRUE(exception.what().contains(QStringLiteral("injected fault")))
                << exception.what().toStdString();
        }
        // Disarmed before the checks, so the commit in endTurn and the next round's writes are not
        // failed.
        m_fault->failRow(0);

        // The first round that completes must have changed something and announced it.
        if (!failed) {
            EXPECT_FALSE(m_events.isEmpty());
            EXPECT_NE(visibleState(m_cache), visibleBefore);
            break;
        }
        ++failingRows;
        EXPECT_EQ(visibleState(m_cache), visibleBefore) << "fault at row " << row;
        // The database view must be unchanged as well, so the undo reached both layers.
        EXPECT_EQ(visibleState(m_sqlite), visibleBefore) << "fault at row " << row;
        EXPECT_TRUE(m_events.isEmpty())
            << "fault at row " << row << ": " << m_events.join(QLatin1Char(' ')).toStdString();
        // Committing now must write exactly the rows seen before the cascade, the server id
        // included.
        endTurn();
        EXPECT_EQ(committedRows(), rowsBefore) << "fault at row " << row;
    }
    // Each case writes at least three rows, so a change of one or two rows cannot pass as a
    // cascade.
    EXPECT_GE(failingRows, 3);
    endTurn();
    // After the last commit the file, the storage connection, the cache and the database all
    // agree.
    EXPECT_EQ(committedRows(), tableRows(connection()));
    EXPECT_EQ(visibleState(m_cache), visibleState(m_sqlite));
}

// Every case changes fixture rows. Room 10 has three members, four messages and two attachments
// with tasks, and room 30 is new, with users 1, 2 and 4.
INSTANTIATE_TEST_SUITE_P(
    Cascades, CascadeFaultTest,
    ::testing::Values(
        CascadeCase {"DeleteUser",
                     [](engine::Engine *e) {
                         e->userEngine()->deleteUser(1);
                     }},
        CascadeCase {"DeleteRoom",
                     [](engine::Engine *e) {
                         e->roomEngine()->deleteRoom(10);
                     }},
        CascadeCase {"ClearChatHistory",
                     [](engine::Engine *e) {
                         e->roomEngine()->clearChatHistory(10, TimeRange(0, 5000));
                     }},
        CascadeCase {"CreateRoom",
                     [](engine::Engine *e) {
                         e->roomEngine()->createRoom(
                             Room(30, RoomType::Public, QStringLiteral("New"), {}, 1, 2),
                             {UserToRoomRelation(1, 30, {}), UserToRoomRelation(2, 30, {}),
                              UserToRoomRelation(4, 30, {})});
                     }},
        CascadeCase {"DeleteTextMessageWithItsDiscussion",
                     [](engine::Engine *e) {
                         e->textMessageEngine()->deleteTextMessage(100);
                     }},
        CascadeCase {"SaveTextMessages",
                     [](engine::Engine *e) {
                         const TextMessage edited(102, 2, 10, 0, TextMessageType::Regular,
                                                  TextMarkupType::TextPlain,
                                                  QStringLiteral("edited"), {}, 2000, 2001);
                         e->textMessageEngine()->saveTextMessages(
                             {sampleMessage(500, 3, 10), edited,
                              // A new parent: the reply is replaced.
                              sampleMessage(103, 1, 10, 100, 2000)});
                     }},
        CascadeCase {"MarkAllAsRead",
                     [](engine::Engine *e) {
                         // User 3, a member of room 10, marks the room as read.
                         e->textMessageEngine()->markAllTextMessagesInRoomAsRead(10, 3);
                     }},
        CascadeCase {"DeleteMemberships",
                     [](engine::Engine *e) {
                         // User 2 belongs to rooms 10, 11 and 12, so three relations go.
                         e->userToRoomRelationEngine()->deleteUserToRoomRelationsByUserId(2);
                     }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AtomicOperationTest, ListenersHearACascadeOnlyOnceItIsWholeAndMayWriteFromTheirSlots)
{
    QStringList roomsSeenByListener;
    bool wrote = false;
    // Connected after the fixture's recorder, so each event is recorded before this slot runs.
    QObject::connect(
        m_engine, &engine::Engine::engineEvent, m_engine, [&](const engine::EngineEvent &event) {
            if (event.type() != engine::EngineEventType::UserToRoomRelationDeleted)
                return;
            roomsSeenByListener.append(m_engine->roomEngine()->findRoomByRoomId(10).isNull()
                                           ? QStringLiteral("gone")
                                           : QStringLiteral("there"));
            // A listener's own cascade runs whole, after the one it heard.
            if (!wrote) {
                // Set before the call, so the nested cascade's own relation events do not start
                // another deletion.
                wrote = true;
                m_engine->roomEngine()->deleteRoom(12);
            }
        });

    m_engine->roomEngine()->deleteRoom(10);

    // Five relation deletions are heard: three for room 10's members and two for room 12's. Room
    // 10 reads as gone in every one, even those announced before room 10's RoomDeleted event.
    EXPECT_EQ(roomsSeenByListener, QStringList(5, QStringLiteral("gone")));
    // Room 10's first relation event is recorded first, then room 12's whole cascade from inside
    // that emission, then room 10's remaining events.
    EXPECT_EQ(m_events,
              (QStringList {"AttachmentUploadTaskDeletedEngineEvent",
                            "AttachmentDownloadTaskDeletedEngineEvent",
                            "UserToRoomRelationDeletedEngineEvent",
                            // The listener's cascade, delivered inside the first emission.
                            "UserToRoomRelationDeletedEngineEvent",
                            "UserToRoomRelationDeletedEngineEvent", "RoomDeletedEngineEvent",
                            "UserToRoomRelationDeletedEngineEvent",
                            "UserToRoomRelationDeletedEngineEvent", "RoomDeletedEngineEvent"}));
    // Of the three rooms, only private room 11 is left.
    EXPECT_EQ(m_engine->roomEngine()->allRooms().roomIds().list(), QList<qint64> {11});
}

} // namespace
