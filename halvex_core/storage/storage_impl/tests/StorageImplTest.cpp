/*
 * Tests StorageImpl itself. It covers the schema created in a new file and reopening that file. It
 * covers commits at the end of an event-loop turn or when the storage is destroyed. It also covers
 * keeping the path as given and refusing files the storage cannot use. Most checks run raw SQL on
 * the storage's own connection through the fixture, or reset m_storage and open a new storage over
 * the same file. A failing constructor must throw with a cause and a where-prefix, and must leave
 * no connection registered under the path.
 */
#include "SampleRecords.h"
#include "StorageFixture.h"

#include "storage/RoomDao.h"
#include "storage/StorageException.h"
#include "storage/UserDao.h"
#include "storage_impl/DatabaseSchema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>

using namespace persistent_data_entities;
using storage::StorageException;
using storage_impl::StorageImpl;

namespace {

using StorageImplTest = StorageFixture;

// What SQLite knows of the file: every table, index and trigger with its text.
QStringList schemaOf(QSqlQuery query)
{
    // Each entry joins the first two columns, which in the callers' query are the name and the SQL
    // text.
    QStringList entries;
    while (query.next())
        entries.append(query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString());
    return entries;
}

TEST_F(StorageImplTest, FreshFileGetsEveryTableAndIndexAndNoTrigger)
{
    QStringList expectedTables;
    // Tables in the order of schema::allTables, which must match the order the file got them in,
    // as rowid orders sqlite_schema.
    for (const storage_impl::TableSchema *table : storage_impl::schema::allTables)
        expectedTables.append(QString::fromLatin1(table->tableName));

    EXPECT_EQ(column0(QStringLiteral(
                  "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY rowid")),
              expectedTables);
    // sql IS NOT NULL leaves out the indexes SQLite makes on its own for keys and unique columns,
    // so only the created indexes are listed, in creation order.
    EXPECT_EQ(
        column0(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index' AND sql "
                               "IS NOT NULL ORDER BY rowid")),
        QStringList({"IDX_USER_USER_NAME", "IDX_USER_IS_ADMIN", "IDX_USER_TO_ROOM_RELATION_USER_ID",
                     "IDX_USER_TO_ROOM_RELATION_ROOM_ID", "IDX_TEXT_MESSAGE_USER_ID",
                     "IDX_TEXT_MESSAGE_ROOM_ID", "IDX_ATTACHMENT_TEXT_MESSAGE_ID",
                     "IDX_ATTACHMENT_ROOM_ID", "IDX_LOCAL_DATA_ITEM_DATA_TYPE"}));
    EXPECT_EQ(
        column0(QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = 'IDX_USER_IS_ADMIN'")),
        QStringList({"CREATE INDEX IDX_USER_IS_ADMIN ON USER(IS_ADMIN)"}));
    EXPECT_TRUE(
        column0(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'trigger'")).isEmpty());
    // Foreign keys are on for the connection; the tests that refuse broken references depend on
    // this.
    EXPECT_EQ(column0(QStringLiteral("PRAGMA foreign_keys")), QStringList({"1"}));
    // A console host keeps SQLite's rollback journal.
    EXPECT_EQ(column0(QStringLiteral("PRAGMA journal_mode")), QStringList({"delete"}));
}

TEST_F(StorageImplTest, ReopeningKeepsSchemaAndRows)
{
    m_storage->userDao()->insertUser(sampleUser(m_storage->userDao()->nextUserId(), "anna"));
    const QString schemaQuery = QStringLiteral("SELECT name, sql FROM sqlite_schema ORDER BY name");
    // Names and SQL texts of the whole schema before the reopen; reopening must change none of
    // them.
    const QStringList before = schemaOf(sql(schemaQuery));

    reopen();

    EXPECT_EQ(schemaOf(sql(schemaQuery)), before);
    EXPECT_FALSE(m_storage->userDao()->findUserByUserName("anna").isNull());
}

TEST_F(StorageImplTest, WritesOfTheLastTurnAreCommittedWhenTheStorageGoes)
{
    m_storage->roomDao()->insertRoom(sampleRoom(1));

    // Destroying the storage before any events run commits the room and removes the connection,
    // which is registered under the file path.
    m_storage.reset();

    EXPECT_FALSE(QSqlDatabase::contains(databasePath()));
    open();
    EXPECT_FALSE(m_storage->roomDao()->findRoomByRoomId(1).isNull());
}

// What reports a write may leave the process only once the write is
// committed: the storage tells that it waits, and when the wait is over.
TEST_F(StorageImplTest, WritesWaitForTheCommitThatAnnouncesThem)
{
    int commits = 0;
    // Counts writesCommitted signals.
    QObject::connect(m_storage.get(), &storage::Storage::writesCommitted, [&commits] { ++commits; });
    // A read alone leaves nothing to commit.
    m_storage->userDao()->findUserByUserName("anna");
    EXPECT_FALSE(m_storage->hasUncommittedWrites());

    m_storage->userDao()->insertUser(sampleUser(m_storage->userDao()->nextUserId(), "anna"));
    m_storage->roomDao()->insertRoom(sampleRoom(1));
    EXPECT_TRUE(m_storage->hasUncommittedWrites());
    EXPECT_EQ(commits, 0);

    // One pass of the event loop commits both writes together and signals once.
    QCoreApplication::processEvents();

    EXPECT_FALSE(m_storage->hasUncommittedWrites());
    EXPECT_EQ(commits, 1);
}

TEST_F(StorageImplTest, AccessorsAreStableAndThePathIsKeptAsGiven)
{
    EXPECT_EQ(m_storage->userDao(), m_storage->userDao());
    EXPECT_EQ(m_storage->roomDao(), m_storage->roomDao());
    EXPECT_EQ(m_storage->databaseFilePathName(), databasePath());

    // A relative path into folders that don't exist yet: the constructor creates them and keeps
    // the path unchanged.
    const QString relative = QDir::current().relativeFilePath(tempPath() + "/deep/er/file.db");
    StorageImpl storage(relative, nullptr);
    EXPECT_EQ(storage.databaseFilePathName(), relative);
    EXPECT_TRUE(QFile::exists(tempPath() + "/deep/er/file.db"));
}

// Hash of a file's bytes, or an empty array when the file cannot be opened.
QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Noise over a page in the middle of a file of table and index pages, as
// a failing disk or a stray write leaves it: found before anything writes,
// the file is refused, named with its first problem, and left byte for byte
// as it was.
TEST_F(StorageImplTest, ADamagedFileIsRefusedBeforeAnythingWritesToIt)
{
    // 20000 rows with an index make the file many pages long, with table and index pages in its
    // middle.
    ASSERT_TRUE(sql(QStringLiteral("CREATE TABLE FILLER (ID INTEGER PRIMARY KEY, TEXT TEXT)"))
                    .lastError()
                    .type()
                == QSqlError::NoError);
    sql(QStringLiteral("CREATE INDEX IDX_FILLER_TEXT ON FILLER(TEXT)"));
    sql(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < "
                       "20000) INSERT INTO FILLER SELECT I, 'row ' || I FROM N"));
    m_storage.reset();
    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Taken as the file's page size; the offset below falls on a page boundary only if this holds.
    const qint64 pageSize = 4096;
    ASSERT_GT(file.size(), 20 * pageSize);
    QByteArray noise(pageSize, Qt::Uninitialized);
    // A fixed seed gives the same noise on every run.
    QRandomGenerator generator(58);
    // fillRange writes size / 4 values of 4 bytes each, which covers all 4096 bytes.
    generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    // Integer division finds a page-aligned middle: a file of 41 pages (167936 bytes) gives 41 / 2
    // = 20, so the page starting at byte 81920 is overwritten.
    ASSERT_TRUE(file.seek(file.size() / pageSize / 2 * pageSize));
    ASSERT_EQ(file.write(noise), pageSize);
    file.close();
    // Hash of the damaged file, used to show the constructor changes no byte of it.
    const QByteArray damaged = sha256Of(databasePath());

    try {
        StorageImpl storage(databasePath(), nullptr);
        FAIL() << "no exception";
    } catch (const StorageException &exception) {
        EXPECT_EQ(exception.cause(), storage::StorageFailureCause::DatabaseDamaged);
        // The message names the file path, then its first problem.
        EXPECT_TRUE(exception.what().startsWith(QStringLiteral("The database file \"%1\" is damaged: ")
                                                    .arg(databasePath())))
            << exception.what().toStdString();
    }
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("The database file \"%1\" is damaged: ")
                                            .arg(databasePath())),
              1);
    EXPECT_EQ(sha256Of(databasePath()), damaged);
    // No rollback journal is left, so no write was started.
    EXPECT_FALSE(QFile::exists(databasePath() + QStringLiteral("-journal")));
    EXPECT_FALSE(QSqlDatabase::contains(databasePath()));
}

// One way the constructor fails: how to prepare the path, and what the exception must show.
struct ConstructorFailure
{
    const char *label;
    // Prepares the folder and gives the path to open.
    QString (*pathIn)(const QString &folder);
    QString whatPrefix;
    QString wherePrefix;
    storage::StorageFailureCause cause;
};

class StorageImplFailureTest : public StorageFixture,
                               public ::testing::WithParamInterface<ConstructorFailure>
{
};

TEST_P(StorageImplFailureTest, ThrowsAndLeavesNoConnectionBehind)
{
    const QString path = GetParam().pathIn(tempPath());
    try {
        StorageImpl storage(path, nullptr);
        FAIL() << "no exception";
    } catch (const StorageException &exception) {
        EXPECT_TRUE(exception.what().startsWith(GetParam().whatPrefix))
            << exception.what().toStdString();
        EXPECT_TRUE(exception.where().startsWith(GetParam().wherePrefix))
            << exception.where().toStdString();
        EXPECT_EQ(exception.cause(), GetParam().cause);
    }
    // An empty path gives no connection name to look up.
    if (!path.isEmpty()) {
        EXPECT_FALSE(QSqlDatabase::contains(path));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, StorageImplFailureTest,
    ::testing::Values(ConstructorFailure {"emptyPath", [](const QString &) { return QString(); },
                                          QStringLiteral("The databaseFilePathName is empty."),
                                          QStringLiteral("StorageImpl::StorageImpl:"),
                                          storage::StorageFailureCause::Other},
                      ConstructorFailure {"folderIsAFile",
                                          [](const QString &folder) {
                                              // A plain file where a folder must go makes creating
                                              // the parent folders fail.
                                              QFile file(folder + "/occupied");
                                              file.open(QIODevice::WriteOnly);
                                              return folder + "/occupied/sub/file.db";
                                          },
                                          QStringLiteral("Cannot create folder: "),
                                          QStringLiteral("StorageImpl::StorageImpl:"),
                                          storage::StorageFailureCause::Other},
                      // Opening succeeds; the check for damage finds out.
                      ConstructorFailure {"notADatabase",
                                          [](const QString &folder) {
                                              QFile file(folder + "/garbage.db");
                                              file.open(QIODevice::WriteOnly);
                                              // 4096 bytes of 'x' do not form an SQLite file.
                                              file.write(QByteArray(4096, 'x'));
                                              return folder + "/garbage.db";
                                          },
                                          QStringLiteral("The database file \""),
                                          QStringLiteral("StorageImpl::StorageImpl:"),
                                          storage::StorageFailureCause::DatabaseDamaged}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
