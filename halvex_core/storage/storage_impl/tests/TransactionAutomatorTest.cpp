/*
 * Tests a pool that prepares and caches SQL statements on one SQLite connection, and the automator
 * behind it that opens a transaction at a turn's first statement not read as a SELECT and commits
 * it when the event loop runs. PoolTest gives each test a fresh file database with PARENT and
 * CHILD tables, CHILD referring to PARENT. Each test drives writes through the pool, then checks
 * the pending state, row counts, critical log lines and the rolledBack signal. The tests also
 * cover commit timing under a steady event stream, failed and final commits, a full disk,
 * savepoints and statement caching.
 */
#include "storage_impl/TransactionAutomator.h"
#include "storage_impl/DaoImplNeeds.h"
#include "storage_impl/PreparedQueryPool.h"
#include "storage_impl/SqlFailure.h"

#include "storage/StorageException.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>
#include <memory>
#include <optional>
#include <string>

using storage::StorageException;
using storage_impl::PreparedQueryPool;

namespace {

// A pool over a plain connection with two tables, one referring to the other.
class PoolTest : public test_support::LogCapturingTest
{
protected:
    // Opens a file database under a fixed connection name and builds the schema with direct
    // queries, then creates the pool over the finished connection.
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName());
        m_database.setDatabaseName(tempPath() + QStringLiteral("/pool.db"));
        ASSERT_TRUE(m_database.open());
        exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        exec(QStringLiteral("CREATE TABLE PARENT (ID INTEGER PRIMARY KEY)"));
        exec(QStringLiteral("CREATE TABLE CHILD (ID INTEGER PRIMARY KEY, PARENT_ID INTEGER "
                            "REFERENCES PARENT (ID))"));
        m_pool = std::make_unique<PreparedQueryPool>(&m_database);
    }

    void TearDown() override
    {
        // The pool goes first so its pending turn is committed, or fails and is logged, while the
        // connection still exists. The member handle is then cleared so removeDatabase finds no
        // copy of the connection still in use.
        m_pool.reset();
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName());
        LogCapturingTest::TearDown();
    }

    static QString connectionName() { return QStringLiteral("PoolTest"); }

    // Bypasses the pool, so the automator is not told of these statements; later tests use this to
    // roll back behind its back.
    void exec(const QString &text)
    {
        ASSERT_TRUE(QSqlQuery(m_database).exec(text)) << qPrintable(text);
    }

    // Goes through the pool, so each call is a write the automator sees; repeated calls reuse the
    // one prepared statement for this text.
    void insertParent(qint64 id)
    {
        QSqlQuery *query = m_pool->preparedQuery("INSERT INTO PARENT (ID) VALUES (?)");
        query->bindValue(0, id);
        ASSERT_TRUE(query->exec());
    }

    // Runs on the same connection, so the count includes rows of a transaction not yet committed.
    int rowCount(const QString &table)
    {
        QSqlQuery query(m_database);
        query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        query.next();
        return query.value(0).toInt();
    }

    bool isPending() const { return m_pool->transactionAutomator()->isTransactionPending(); }

    QSqlDatabase m_database;
    std::unique_ptr<PreparedQueryPool> m_pool;
};

using TransactionAutomatorTest = PoolTest;

struct StatementCase
{
    const char *label;
    const char *sql;
    // Whether preparing this text is expected to leave a transaction pending.
    bool opensTransaction;
};

class StatementKindTest : public PoolTest, public ::testing::WithParamInterface<StatementCase>
{
};

// The cases show a literal test: a lower-case select, or one after a leading blank, is treated as
// a write.
TEST_P(StatementKindTest, OnlyAnUpperCaseSelectOpensNoTransaction)
{
    // Only prepared, never executed; preparing alone decides whether the turn's transaction opens.
    m_pool->preparedQuery(GetParam().sql);
    EXPECT_EQ(isPending(), GetParam().opensTransaction);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, StatementKindTest,
    ::testing::Values(StatementCase {"select", "SELECT ID FROM PARENT", false},
                      StatementCase {"lowerCaseSelect", "select ID FROM PARENT", true},
                      StatementCase {"leadingBlank", " SELECT ID FROM PARENT", true},
                      StatementCase {"insert", "INSERT INTO PARENT (ID) VALUES (?)", true},
                      StatementCase {"delete", "DELETE FROM PARENT", true}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(TransactionAutomatorTest, WritesOfOneTurnCommitTogetherWhenTheLoopRuns)
{
    insertParent(1);
    insertParent(2);
    insertParent(3);
    ASSERT_TRUE(isPending());

    // One pass of the event loop runs the commit, which ends all three inserts' shared
    // transaction.
    QCoreApplication::processEvents();

    EXPECT_FALSE(isPending());
    // A second BEGIN would fail if the turn's transaction were still open.
    EXPECT_TRUE(QSqlQuery(m_database).exec(QStringLiteral("BEGIN TRANSACTION")));
    // This ROLLBACK ends only the probe transaction; the count of 3 shows the inserts had already
    // been committed.
    exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(rowCount(QStringLiteral("PARENT")), 3);
}

// A busy server always has queued events (requests from the socket
// threads); the turn's commit, and with it every answer held for it, must
// not wait for a quiet moment.
TEST_F(TransactionAutomatorTest, CommitIsNotStarvedByAContinuousStreamOfQueuedEvents)
{
    // Bounds the stream so the test ends even if the commit never runs.
    constexpr int streamLimit = 10000;
    QEventLoop loop;
    QObject context;
    int eventsBeforeCommit = 0;
    // Each run posts itself once more, so the two events in the queue are replaced as they are
    // consumed; it stops once the transaction is no longer pending.
    std::function<void()> next = [&] {
        if (!isPending() || eventsBeforeCommit == streamLimit) {
            loop.quit();
            return;
        }
        ++eventsBeforeCommit;
        QMetaObject::invokeMethod(&context, next, Qt::QueuedConnection);
    };
    insertParent(1);
    ASSERT_TRUE(isPending());
    // Two events queued at any time, so the queue is never empty.
    QMetaObject::invokeMethod(&context, next, Qt::QueuedConnection);
    QMetaObject::invokeMethod(&context, next, Qt::QueuedConnection);

    loop.exec();

    EXPECT_FALSE(isPending());
    // A limit of 10 against a stream of 10000 means the commit ran within the first few events
    // rather than after the queue emptied.
    EXPECT_LT(eventsBeforeCommit, 10) << "queued events ran before the commit";
    EXPECT_EQ(rowCount(QStringLiteral("PARENT")), 1);
}

TEST_F(TransactionAutomatorTest, FailedCommitRollsBackAndLeavesTheDatabaseUsable)
{
    // A deferred foreign key is checked at COMMIT, and SQLite keeps the
    // transaction open when that check fails.
    exec(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
    insertParent(1);
    // Parent 99 does not exist; with the key check deferred, the insert succeeds and only the
    // COMMIT fails.
    QSqlQuery *orphan = m_pool->preparedQuery("INSERT INTO CHILD (ID, PARENT_ID) VALUES (1, 99)");
    ASSERT_TRUE(orphan->exec());
    int rollbackSignals = 0;
    QObject::connect(m_pool->transactionAutomator(),
                     &storage_impl::TransactionAutomator::rolledBack,
                     [&rollbackSignals] { ++rollbackSignals; });

    try {
        // Called directly rather than from the loop, so the exception reaches the test.
        m_pool->transactionAutomator()->commitTransaction();
        FAIL() << "no exception";
    } catch (const StorageException &exception) {
        EXPECT_TRUE(exception.where().startsWith(
            QStringLiteral("storage_impl::TransactionAutomator::commitTransaction:")));
        EXPECT_TRUE(exception.what().contains(QStringLiteral("FOREIGN KEY constraint failed")))
            << exception.what().toStdString();
    }
    // One critical line, one rolledBack signal and two empty tables: the failed commit rolled back
    // the whole turn, valid parent 1 included.
    EXPECT_EQ(criticalCount(), 1);
    EXPECT_EQ(rollbackSignals, 1);
    EXPECT_EQ(rowCount(QStringLiteral("PARENT")), 0);
    EXPECT_EQ(rowCount(QStringLiteral("CHILD")), 0);

    // A write after the failure opens a fresh transaction that commits normally.
    insertParent(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(rowCount(QStringLiteral("PARENT")), 1);
}

TEST_F(TransactionAutomatorTest, PendingWritesCommitWhenThePoolGoes)
{
    insertParent(1);

    // Destroying the pool commits the pending turn; the connection stays open for the count.
    m_pool.reset();

    EXPECT_EQ(rowCount(QStringLiteral("PARENT")), 1);
}

TEST_F(TransactionAutomatorTest, FailedCommitAtTheEndIsLoggedNotThrown)
{
    exec(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
    QSqlQuery *orphan = m_pool->preparedQuery("INSERT INTO CHILD (ID, PARENT_ID) VALUES (1, 99)");
    ASSERT_TRUE(orphan->exec());

    // In the destructor the failed commit is only logged, so the reset does not throw.
    m_pool.reset();

    EXPECT_EQ(criticalCountStartingWith(
                  QStringLiteral("\"StorageException at "
                                 "storage_impl::TransactionAutomator::commitTransaction:")),
              1);
    // This BEGIN succeeding shows no transaction was left open after the failed final commit.
    EXPECT_TRUE(QSqlQuery(m_database).exec(QStringLiteral("BEGIN TRANSACTION")));
    exec(QStringLiteral("ROLLBACK"));
}

TEST_F(TransactionAutomatorTest, FullDiskLosesTheTurnAtMostAndTheDatabaseStaysUsable)
{
    exec(QStringLiteral("CREATE TABLE BLOBS (DATA BLOB)"));
    // Caps the file's page count, so 2000-byte rows soon fail with a full database, well before
    // the 1000-row bound.
    exec(QStringLiteral("PRAGMA max_page_count = 30"));
    int stored = 0;
    bool full = false;
    // Stops at the first failed insert; stored counts the inserts that succeeded before it.
    while (!full && stored < 1000) {
        QSqlQuery *insert = m_pool->preparedQuery("INSERT INTO BLOBS (DATA) VALUES (?)");
        insert->bindValue(0, QByteArray(2000, 'x'));
        full = !insert->exec();
        stored += full ? 0 : 1;
    }
    ASSERT_TRUE(full);

    // Whether SQLite kept or dropped the turn, the commit ends it.
    try {
        m_pool->transactionAutomator()->commitTransaction();
    } catch (const StorageException &) {
    }
    EXPECT_FALSE(isPending());
    const int kept = rowCount(QStringLiteral("BLOBS"));
    // All or nothing: either the whole turn was dropped or every row stored before the failure
    // survived.
    EXPECT_TRUE(kept == 0 || kept == stored) << kept << " of " << stored;

    // Restores room so the database can be shown usable again with a fresh turn.
    exec(QStringLiteral("PRAGMA max_page_count = 100000"));
    insertParent(7);
    QCoreApplication::processEvents();
    EXPECT_EQ(rowCount(QStringLiteral("PARENT")), 1);
}

// After a write that found the disk full, SQLite rolled the whole
// transaction back by itself (the statement has no journal of its own to
// undo just itself). Left unnoticed, the turn's later writes would each be
// committed on their own and then reported lost by the failing COMMIT: the
// loss is reported at the failure, with its cause, and the turn's later
// writes begin a transaction of their own.
TEST_F(TransactionAutomatorTest, ATransactionThatSqliteEndedAfterAFailureIsReportedAtOnce)
{
    exec(QStringLiteral("CREATE TABLE BLOBS (DATA BLOB)"));
    exec(QStringLiteral("PRAGMA max_page_count = 30"));
    // Records each cause emitted, so the test can check that exactly one rollback was reported, as
    // DiskFull.
    QList<storage::StorageFailureCause> rolledBack;
    QObject::connect(m_pool->transactionAutomator(),
                     &storage_impl::TransactionAutomator::rolledBack,
                     [&rolledBack](storage::StorageFailureCause cause) { rolledBack.append(cause); });
    // Parent 1 joins the same turn, so it is lost when SQLite ends the transaction.
    insertParent(1);
    std::optional<storage::StorageFailureCause> failure;
    for (int i = 0; i < 1000 && !failure; ++i) {
        QSqlQuery *insert = m_pool->preparedQuery("INSERT INTO BLOBS (DATA) VALUES (?)");
        insert->bindValue(0, QByteArray(2000, 'x'));
        insert->exec();
        try {
            // The test expects this check, given the automator, to throw with a DiskFull cause and
            // to end the automator's turn at once.
            storage_impl::SqlFailure::checkLogged(STORAGE_SOURCE_PLACE, *insert,
                                                  m_pool->transactionAutomator());
        } catch (const StorageException &exception) {
            failure = exception.cause();
        }
    }

    ASSERT_EQ(failure, storage::StorageFailureCause::DiskFull);
    EXPECT_EQ(rolledBack, QList<storage::StorageFailureCause> {storage::StorageFailureCause::DiskFull});
    // The automator no longer counts a transaction as pending, and the parent row is gone with the
    // turn.
    EXPECT_FALSE(isPending());
    EXPECT_EQ(rowCount(QStringLiteral("PARENT")), 0);
    EXPECT_EQ(criticalCountStartingWith(
                  QStringLiteral("The database rolled back the turn's writes after a failed statement:")),
              1);

    exec(QStringLiteral("PRAGMA max_page_count = 100000"));
    insertParent(2);
    // The next write opens a new transaction; rolledBack stays at one entry after it commits.
    EXPECT_TRUE(isPending());
    QCoreApplication::processEvents();
    EXPECT_EQ(rowCount(QStringLiteral("PARENT")), 1);
    EXPECT_EQ(rolledBack.size(), 1);
}

class SavepointTest : public PoolTest
{
protected:
    storage_impl::TransactionAutomator *automator() { return m_pool->transactionAutomator(); }

    // Ordered by ID so whole lists can be compared.
    QList<qint64> parentIds()
    {
        QSqlQuery query(m_database);
        query.exec(QStringLiteral("SELECT ID FROM PARENT ORDER BY ID"));
        QList<qint64> ids;
        while (query.next())
            ids.append(query.value(0).toLongLong());
        return ids;
    }
};

// Trace: 1 joins the turn; 2 and 3 fall in a savepoint that is rolled back; 4 joins the turn; 5
// sits in a released savepoint and stays. So 1, 4, 5 remain before and after the commit.
TEST_F(SavepointTest, ARolledBackUnitTakesOnlyItsOwnWritesAndTheTurnCommitsTheRest)
{
    insertParent(1);
    automator()->beginSavepoint();
    insertParent(2);
    insertParent(3);
    automator()->rollBackToSavepoint();
    insertParent(4);
    automator()->beginSavepoint();
    insertParent(5);
    automator()->releaseSavepoint();
    EXPECT_EQ(parentIds(), (QList<qint64> {1, 4, 5}));

    QCoreApplication::processEvents();

    EXPECT_FALSE(isPending());
    EXPECT_EQ(parentIds(), (QList<qint64> {1, 4, 5}));
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(SavepointTest, AUnitIsSetByItsFirstWriteOnly)
{
    // A unit that only prepares a read opens no transaction and leaves nothing pending after its
    // release.
    automator()->beginSavepoint();
    m_pool->preparedQuery("SELECT ID FROM PARENT");
    automator()->releaseSavepoint();
    EXPECT_FALSE(isPending()) << "a unit that only read opened a transaction";

    // The unit's first write is the turn's first: its rollback keeps the turn.
    automator()->beginSavepoint();
    insertParent(1);
    // Rolling back to the savepoint undoes parent 1 but keeps the turn's transaction open for
    // parent 2.
    automator()->rollBackToSavepoint();
    EXPECT_TRUE(isPending());
    insertParent(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(parentIds(), QList<qint64> {2});
}

// SQLite ends the whole transaction itself on some failures (a full disk, an
// I/O error), and the savepoint with it; a ROLLBACK behind the automator's
// back does the same here.
TEST_F(SavepointTest, ALostSavepointRollsTheWholeTurnBackAndSaysSo)
{
    int rollbackSignals = 0;
    QObject::connect(automator(), &storage_impl::TransactionAutomator::rolledBack,
                     [&rollbackSignals] { ++rollbackSignals; });
    insertParent(1);
    automator()->beginSavepoint();
    insertParent(2);
    // A direct ROLLBACK ends the transaction and its savepoint without the automator knowing.
    exec(QStringLiteral("ROLLBACK"));

    // Expected not to throw: the automator logs a critical line, emits rolledBack once and drops
    // the whole turn.
    EXPECT_NO_THROW(automator()->rollBackToSavepoint());

    EXPECT_EQ(rollbackSignals, 1);
    EXPECT_FALSE(isPending());
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral(
                  "Cannot roll back to the savepoint, rolling back the whole turn:")),
              1);
    EXPECT_TRUE(parentIds().isEmpty());
    // The next write opens a new turn's transaction.
    insertParent(4);
    EXPECT_TRUE(isPending());
    QCoreApplication::processEvents();
    EXPECT_EQ(parentIds(), QList<qint64> {4});
}

using PreparedQueryPoolTest = PoolTest;

TEST_F(PreparedQueryPoolTest, StatementsAreKeyedByTheirText)
{
    // The buffer is reused below to show that statements are keyed by text, not by pointer.
    std::string buffer = "SELECT ID FROM PARENT";
    const std::string sameText = buffer;
    QSqlQuery *first = m_pool->preparedQuery(buffer.c_str());

    // A different buffer with equal text yields the same cached query object.
    EXPECT_EQ(m_pool->preparedQuery(sameText.c_str()), first);
    // The same buffer holding another text is another statement.
    buffer = "SELECT ID FROM CHILD";
    QSqlQuery *other = m_pool->preparedQuery(buffer.c_str());
    EXPECT_NE(other, first);
    EXPECT_EQ(other->lastQuery(), QStringLiteral("SELECT ID FROM CHILD"));
}

TEST_F(PreparedQueryPoolTest, StatementThatFailedToPrepareIsNotKept)
{
    // No LATER table exists yet, so preparing this text fails.
    const char *text = "SELECT ID FROM LATER";
    try {
        m_pool->preparedQuery(text);
        FAIL() << "no exception";
    } catch (const StorageException &exception) {
        EXPECT_TRUE(exception.where().startsWith(
            QStringLiteral("storage_impl::PreparedQueryPool::preparedQuery:")));
        EXPECT_TRUE(exception.what().startsWith(QStringLiteral("QSqlQuery::prepare() failed; ")));
        EXPECT_TRUE(exception.what().endsWith(QStringLiteral("; SELECT ID FROM LATER")));
    }

    exec(QStringLiteral("CREATE TABLE LATER (ID INTEGER)"));
    // After the table exists the same text prepares and runs, so the failed attempt was not
    // cached.
    QSqlQuery *query = m_pool->preparedQuery(text);
    EXPECT_TRUE(query->exec()) << qPrintable(query->lastError().text());
}

TEST_F(PreparedQueryPoolTest, SchemaChangesWaitForNoOpenCursor)
{
    insertParent(1);
    insertParent(2);
    // Commits the two rows first so the select reads committed data.
    QCoreApplication::processEvents();
    QSqlQuery *select = m_pool->preparedQuery("SELECT ID FROM PARENT");
    ASSERT_TRUE(select->exec());
    // Leaves the cursor on the first row, still open.
    ASSERT_TRUE(select->next());
    // Needs built over the pool alone, to run schema statements through the pool's connection.
    const storage_impl::DaoImplNeeds needs {m_pool.get(), nullptr};

    // A cursor still on a row would keep the table locked.
    EXPECT_NO_THROW(needs.execSqlQuery(QStringLiteral("DROP TABLE CHILD")));
    EXPECT_NO_THROW(needs.execSqlQuery(QStringLiteral("DROP TABLE PARENT")));
}

} // namespace
