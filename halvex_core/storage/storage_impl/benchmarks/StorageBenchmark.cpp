/*
 * Measures inserts per event-loop turn and random point lookups of users and memberships through
 * StorageImpl. The same statements are also run with bare sqlite3 on the same database file, each
 * insert turn in one explicit transaction. StorageOnDisk builds a fresh temporary database with
 * its schema and fills it. The storage variants end each turn with processEvents, which the commit
 * timer needs, while the plain variants commit on their own. Seeded random ids give both lookup
 * variants the same id sequence.
 */
#include "storage/UserDao.h"
#include "storage/UserToRoomRelationDao.h"
#include "storage/RoomDao.h"
#include "storage_impl/StorageImpl.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <random>

// Inserts per event-loop turn and point lookups through the storage, beside
// the same statements run with plain sqlite3 calls in one transaction: the
// ceiling that the statement pool, the bindings and the records cost against.

using namespace persistent_data_entities;

namespace {

// The column order matches the binding positions in plainUserInserts: 1 id, 2 name, 3 hash, 4
// status, 5 admin flag, 6 properties, 7 and 8 the two times.
constexpr char insertUserSql[] =
    "INSERT INTO USER (USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, IS_ADMIN, PROPERTIES, "
    "CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
constexpr char findUserSql[] = "SELECT * FROM USER WHERE USER_ID = ?";
constexpr char insertRelationSql[] =
    "INSERT INTO USER_TO_ROOM_RELATION (USER_ID, ROOM_ID, PROPERTIES) VALUES (?, ?, ?)";
constexpr char findRelationSql[] =
    "SELECT * FROM USER_TO_ROOM_RELATION WHERE USER_ID = ? AND ROOM_ID = ?";

// The number of users filled before a lookup benchmark; random ids are drawn from 1..lookupUsers.
constexpr int lookupUsers = 10000;
constexpr int rooms = 100;

User userWithId(qint64 userId)
{
    UserProperties properties;
    properties.setFirstName(QStringLiteral("First"));
    properties.setLastName(QStringLiteral("Last"));
    properties.setEmailAddress(QStringLiteral("user%1@example.org").arg(userId));
    // The name and the email address depend on the id, so names stay distinct across inserts.
    return User(userId, QStringLiteral("user%1").arg(userId),
                User::passwordHashFromPassword(QStringLiteral("secret")), UserStatus::Active, false,
                properties, 1700000000000, 1700000000000);
}

// The room a user joins, spread evenly over the rooms.
qint64 roomOfUser(qint64 userId)
{
    // For example, user 250 gives 1 + 250 % 100 = 51, so ids cover rooms 1 to 100.
    return 1 + userId % rooms;
}

UserToRoomRelation relation(qint64 userId, qint64 roomId)
{
    UserToRoomRelationProperties properties;
    properties.setPinned(true);
    return UserToRoomRelation(userId, roomId, properties);
}

// Owns a temporary folder and a StorageImpl on bench.db inside it. The folder is declared before
// the storage, so it exists when the storage opens the file and is removed only after the storage
// is destroyed.
class StorageOnDisk
{
public:
    StorageOnDisk()
        : m_storage(std::make_unique<storage_impl::StorageImpl>(m_folder.path() + "/bench.db", nullptr))
    {
    }

    // Lets callers reach the DAOs as storage->userDao().
    storage_impl::StorageImpl *operator->() { return m_storage.get(); }
    // The same file the storage opened, so sqlite3 can open it a second time.
    QString path() const { return m_folder.path() + "/bench.db"; }
    // Processing events lets the storage's timer commit what was written during the turn.
    void endTurn() { QCoreApplication::processEvents(); }

    void addUsers(qint64 first, qint64 count)
    {
        for (qint64 id = first; id < first + count; ++id)
            m_storage->userDao()->insertUser(userWithId(id));
        endTurn();
    }

    void addRooms()
    {
        for (qint64 id = 1; id <= rooms; ++id)
            m_storage->roomDao()->insertRoom(
                Room(id, RoomType::Public, QStringLiteral("room"), RoomProperties(), 1, 1));
        endTurn();
    }

    // The lookup users, each a member of one room.
    void addMemberships()
    {
        // Rooms first, then users, so that each relation refers to rows that already exist.
        addRooms();
        addUsers(1, lookupUsers);
        for (qint64 id = 1; id <= lookupUsers; ++id)
            m_storage->userToRoomRelationDao()->insertUserToRoomRelation(
                relation(id, roomOfUser(id)));
        endTurn();
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<storage_impl::StorageImpl> m_storage;
};

void storageUserInserts(benchmark::State &state)
{
    StorageOnDisk storage;
    const qint64 perTurn = state.range(0);
    qint64 nextId = 1;
    // Each iteration writes perTurn users and then ends the turn, so the commit falls inside the
    // timed part. The ids keep growing across iterations, so no insert collides.
    for (auto _ : state) {
        for (qint64 i = 0; i < perTurn; ++i)
            storage->userDao()->insertUser(userWithId(nextId++));
        storage.endTurn();
    }
    state.SetItemsProcessed(state.iterations() * perTurn);
}
BENCHMARK(storageUserInserts)->Arg(1)->Arg(100)->Arg(1000);

void storageUserLookups(benchmark::State &state)
{
    StorageOnDisk storage;
    storage.addUsers(1, lookupUsers);
    // Seed 7 in every lookup benchmark gives the storage and plain variants the same id sequence.
    std::mt19937 random(7);
    for (auto _ : state) {
        // 1 + random() % lookupUsers always lies in 1..10000, an id that addUsers inserted.
        const User user = storage->userDao()->findUserByUserId(1 + random() % lookupUsers);
        benchmark::DoNotOptimize(user.userId());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(storageUserLookups);

void storageMembershipInserts(benchmark::State &state)
{
    StorageOnDisk storage;
    const qint64 perTurn = state.range(0);
    storage.addRooms();
    qint64 nextUserId = 1;
    for (auto _ : state) {
        // The users each relation needs are added outside the timing, with their own turn end.
        state.PauseTiming();
        storage.addUsers(nextUserId, perTurn);
        state.ResumeTiming();
        // nextUserId advances with each relation, so the users of the next iteration start after
        // these.
        for (qint64 i = 0; i < perTurn; ++i, ++nextUserId)
            storage->userToRoomRelationDao()->insertUserToRoomRelation(
                relation(nextUserId, roomOfUser(nextUserId)));
        storage.endTurn();
    }
    state.SetItemsProcessed(state.iterations() * perTurn);
}
BENCHMARK(storageMembershipInserts)->Arg(1)->Arg(100)->Arg(1000);

void storageMembershipLookups(benchmark::State &state)
{
    StorageOnDisk storage;
    storage.addMemberships();
    std::mt19937 random(7);
    for (auto _ : state) {
        const qint64 userId = 1 + random() % lookupUsers;
        const UserToRoomRelation found
            = storage->userToRoomRelationDao()->findUserToRoomRelationByUserIdAndRoomId(
                userId, roomOfUser(userId));
        benchmark::DoNotOptimize(found.isNull());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(storageMembershipLookups);

// The same database file, reached with sqlite3 alone.
class PlainSqlite
{
public:
    explicit PlainSqlite(const QString &path)
    {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        // SQLite turns foreign keys off per connection by default; this turns them on so the plain
        // inserts check references too.
        exec("PRAGMA foreign_keys = ON");
    }
    ~PlainSqlite()
    {
        // Statements are finalized before the close, since sqlite3_close does not close a handle
        // with statements still open.
        for (sqlite3_stmt *statement : m_statements)
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }

    void exec(const char *sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

    // The statement stays owned by this object and is finalized in the destructor.
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        m_statements.append(statement);
        return statement;
    }

private:
    sqlite3 *m_db = nullptr;
    QList<sqlite3_stmt *> m_statements;
};

void bindText(sqlite3_stmt *statement, int position, const QByteArray &text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because the argument can be a temporary such
    // as the name built for each row.
    sqlite3_bind_text(statement, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void readAllColumns(sqlite3_stmt *statement)
{
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        // Each column is fetched as a blob with its length, so the row's data is actually read.
        benchmark::DoNotOptimize(sqlite3_column_blob(statement, column));
        benchmark::DoNotOptimize(sqlite3_column_bytes(statement, column));
    }
}

void plainUserInserts(benchmark::State &state)
{
    StorageOnDisk storage; // only lays out the schema
    PlainSqlite db(storage.path());
    sqlite3_stmt *insert = db.prepare(insertUserSql);
    // The properties and hash of user 1 are encoded once and bound to every row; the properties
    // buffer outlives all steps, as SQLITE_STATIC requires.
    const QByteArray properties = userWithId(1).properties().toByteArray();
    const QByteArray hash = userWithId(1).passwordHash().toUtf8();
    const qint64 perTurn = state.range(0);
    qint64 nextId = 1;
    for (auto _ : state) {
        // One transaction per turn, as the counterpart of the storage's commit at each turn end.
        db.exec("BEGIN TRANSACTION");
        for (qint64 i = 0; i < perTurn; ++i, ++nextId) {
            sqlite3_bind_int64(insert, 1, nextId);
            bindText(insert, 2, QByteArray("user") + QByteArray::number(nextId));
            bindText(insert, 3, hash);
            sqlite3_bind_int(insert, 4, 0);
            sqlite3_bind_int(insert, 5, 0);
            sqlite3_bind_blob(insert, 6, properties.constData(), int(properties.size()),
                              SQLITE_STATIC);
            sqlite3_bind_int64(insert, 7, 1700000000000);
            sqlite3_bind_int64(insert, 8, 1700000000000);
            sqlite3_step(insert);
            // The reset lets the statement run again, and the next row's binds overwrite the old
            // ones.
            sqlite3_reset(insert);
        }
        db.exec("COMMIT");
    }
    state.SetItemsProcessed(state.iterations() * perTurn);
}
BENCHMARK(plainUserInserts)->Arg(1)->Arg(100)->Arg(1000);

void plainUserLookups(benchmark::State &state)
{
    StorageOnDisk storage;
    storage.addUsers(1, lookupUsers);
    PlainSqlite db(storage.path());
    sqlite3_stmt *find = db.prepare(findUserSql);
    std::mt19937 random(7);
    for (auto _ : state) {
        sqlite3_bind_int64(find, 1, 1 + random() % lookupUsers);
        // Every drawn id exists, so the step returns a row, and the reset readies the statement
        // for the next id.
        if (sqlite3_step(find) == SQLITE_ROW)
            readAllColumns(find);
        sqlite3_reset(find);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(plainUserLookups);

void plainMembershipInserts(benchmark::State &state)
{
    StorageOnDisk storage;
    storage.addRooms();
    PlainSqlite db(storage.path());
    sqlite3_stmt *insert = db.prepare(insertRelationSql);
    const QByteArray properties = relation(1, 1).properties().toByteArray();
    const qint64 perTurn = state.range(0);
    qint64 nextUserId = 1;
    for (auto _ : state) {
        state.PauseTiming();
        // Users are added through the storage, which commits them at its own turn end, before the
        // plain connection inserts relations that refer to them.
        storage.addUsers(nextUserId, perTurn);
        state.ResumeTiming();
        db.exec("BEGIN TRANSACTION");
        for (qint64 i = 0; i < perTurn; ++i, ++nextUserId) {
            sqlite3_bind_int64(insert, 1, nextUserId);
            sqlite3_bind_int64(insert, 2, roomOfUser(nextUserId));
            sqlite3_bind_blob(insert, 3, properties.constData(), int(properties.size()),
                              SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        db.exec("COMMIT");
    }
    state.SetItemsProcessed(state.iterations() * perTurn);
}
BENCHMARK(plainMembershipInserts)->Arg(1)->Arg(100)->Arg(1000);

void plainMembershipLookups(benchmark::State &state)
{
    StorageOnDisk storage;
    storage.addMemberships();
    PlainSqlite db(storage.path());
    sqlite3_stmt *find = db.prepare(findRelationSql);
    std::mt19937 random(7);
    for (auto _ : state) {
        const qint64 userId = 1 + random() % lookupUsers;
        sqlite3_bind_int64(find, 1, userId);
        sqlite3_bind_int64(find, 2, roomOfUser(userId));
        if (sqlite3_step(find) == SQLITE_ROW)
            readAllColumns(find);
        sqlite3_reset(find);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(plainMembershipLookups);

} // namespace

int main(int argc, char **argv)
{
    // The storage's commit timer needs an event loop.
    QCoreApplication application(argc, argv);
    // Reads the benchmark flags from argc and argv before any benchmark runs.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
