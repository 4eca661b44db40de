// Reads per second through the cache against the plain SQLite storage, on
// one database of 1000 users, 100 rooms of 50 members and 2000 messages.

#include "storage/RoomDao.h"
#include "storage/TextMessageDao.h"
#include "storage/UserDao.h"
#include "storage/UserToRoomRelationDao.h"
#include "storage_cache/StorageCache.h"
#include "storage_impl/StorageImpl.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace persistent_data_entities;

namespace {

// Sizes of the test database; each read folds its key into 1..count with 1 + key % count, so key
// 1999 gives user 1000.
constexpr qint64 userCount = 1000;
constexpr qint64 roomCount = 100;
constexpr qint64 messageCount = 2000;

// The storage needs a QCoreApplication; argc and argv are static because QCoreApplication keeps
// references to them for its whole life, and the static application is built on the first call
// only.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "storage_cache_benchmarks";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

void fill(storage::Storage *storage)
{
    // Users 1..1000 are named user1..user1000, the same pattern BM_FindUserByName rebuilds.
    for (qint64 id = 1; id <= userCount; ++id)
        storage->userDao()->insertUser(User(id, QStringLiteral("user%1").arg(id), QStringLiteral("hash"),
                                            UserStatus::Active, false, UserProperties(), id, id));
    for (qint64 id = 1; id <= roomCount; ++id) {
        storage->roomDao()->insertRoom(
            Room(id, RoomType::Public, QStringLiteral("Room %1").arg(id), RoomProperties(), id, id));
        // Room r gets the users 1 + (7r + 13m) % 1000 for m = 0..49. Since 13 × 49 = 637 stays
        // below 1000, the 50 members of a room differ; room 1 gets 8, 21, 34 and so on.
        for (qint64 member = 0; member < 50; ++member)
            storage->userToRoomRelationDao()->insertUserToRoomRelation(UserToRoomRelation(
                1 + (id * 7 + member * 13) % userCount, id, UserToRoomRelationProperties()));
    }
    // All messages are top-level (parent 0). Message n is written by user 1 + n % 1000 in room 1 +
    // n % 100, so each room holds exactly 20 messages.
    for (qint64 id = 1; id <= messageCount; ++id)
        storage->textMessageDao()->insertTextMessage(
            TextMessage(id, 1 + id % userCount, 1 + id % roomCount, 0, TextMessageType::Regular,
                        TextMarkupType::TextPlain, QStringLiteral("Message %1").arg(id),
                        TextMessageProperties(), id, id));
    // Handles the events queued while filling, before any timing starts.
    QCoreApplication::processEvents();
}

// One database per kind, filled once and kept for every benchmark.
storage::Storage *stack(bool cached)
{
    ensureApplication();
    // Both are function statics, and stacks is built after folder, so it is destroyed first. Each
    // storage therefore closes its database, the cache after storing its snapshot, before the
    // temporary folder is removed.
    static QTemporaryDir folder;
    static std::unique_ptr<storage::Storage> stacks[2];
    std::unique_ptr<storage::Storage> &stack = stacks[cached ? 1 : 0];
    if (!stack) {
        // Index 0 holds plain SQLite and index 1 the cache over its own database. With a null
        // parent the unique_ptr is the only owner, and the cache in turn owns sqlite.
        auto *sqlite = new storage_impl::StorageImpl(
            folder.filePath(cached ? QStringLiteral("cached.db") : QStringLiteral("plain.db")), nullptr);
        if (cached)
            stack.reset(storage_cache::StorageCache::create(sqlite, nullptr));
        else
            stack.reset(sqlite);
        fill(stack.get());
    }
    return stack.get();
}

template<typename Read> void runReads(benchmark::State &state, Read read)
{
    // Argument 1 selects the cached stack and 0 the plain one; both are filled on first use,
    // outside the timed loop.
    storage::Storage *storage = stack(state.range(0) == 1);
    qint64 key = 0;
    for (auto _ : state) {
        // A 64-bit linear congruential step. Shifting by 33 keeps the top 31 bits, so the key is
        // never negative and each modulo stays in range.
        key = key * 6364136223846793005LL + 1442695040888963407LL;
        benchmark::DoNotOptimize(read(storage, qint64(quint64(key) >> 33)));
    }
    // Reported as reads per second, with one read per iteration.
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) == 1 ? "cached" : "plain");
}

void BM_FindUserById(benchmark::State &state)
{
    runReads(state, [](storage::Storage *s, qint64 key) {
        return s->userDao()->findUserByUserId(1 + key % userCount);
    });
}

void BM_FindUserByName(benchmark::State &state)
{
    runReads(state, [](storage::Storage *s, qint64 key) {
        return s->userDao()->findUserByUserName(QStringLiteral("user%1").arg(1 + key % userCount));
    });
}

void BM_FindRoomById(benchmark::State &state)
{
    runReads(state, [](storage::Storage *s, qint64 key) {
        return s->roomDao()->findRoomByRoomId(1 + key % roomCount);
    });
}

void BM_MembersOfRoom(benchmark::State &state)
{
    runReads(state, [](storage::Storage *s, qint64 key) {
        return s->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(1 + key % roomCount);
    });
}

void BM_LatestMessagesOfRoom(benchmark::State &state)
{
    runReads(state, [](storage::Storage *s, qint64 key) {
        // After id 0 with a limit of 20, this returns every message of the room, since each room
        // holds exactly 20.
        return s->textMessageDao()->selectLatestTextMessagesInRoom(1 + key % roomCount, 0, 20);
    });
}

void BM_MessagesById(benchmark::State &state)
{
    runReads(state, [](storage::Storage *s, qint64 key) {
        return s->textMessageDao()->findTextMessageByTextMessageId(1 + key % messageCount);
    });
}

// Every benchmark runs twice: argument 0 against plain SQLite, 1 through the cache.
BENCHMARK(BM_FindUserById)->Arg(0)->Arg(1);
BENCHMARK(BM_FindUserByName)->Arg(0)->Arg(1);
BENCHMARK(BM_FindRoomById)->Arg(0)->Arg(1);
BENCHMARK(BM_MembersOfRoom)->Arg(0)->Arg(1);
BENCHMARK(BM_LatestMessagesOfRoom)->Arg(0)->Arg(1);
BENCHMARK(BM_MessagesById)->Arg(0)->Arg(1);

} // namespace
