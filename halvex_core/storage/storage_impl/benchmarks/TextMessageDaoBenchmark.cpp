#include "storage/RoomDao.h"
#include "storage/TextMessageDao.h"
#include "storage/UserDao.h"
#include "storage_impl/StorageImpl.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace persistent_data_entities;

namespace {

constexpr qint64 userId = 1;
constexpr qint64 roomId = 1;

// A storage over a fresh file with one user and one room; the application
// object is the one that main in StorageBenchmark.cpp makes for the whole
// executable.
struct BenchStorage
{
    BenchStorage()
    {
        storage = std::make_unique<storage_impl::StorageImpl>(
            folder.filePath("halvex_server_database_v9.db"), nullptr);
        storage->userDao()->insertUser(User(userId, "anna", User::passwordHashFromPassword("a"),
                                            UserStatus::Active, false, {}, 1, 1));
        storage->roomDao()->insertRoom(Room(roomId, RoomType::Public, "room", {}, 1, 1));
        QCoreApplication::processEvents();
    }

    TextMessage message(qint64 id) const
    {
        return TextMessage(
            id, userId, roomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
            QStringLiteral("Message %1: the build of tonight is green again.").arg(id), {},
            1700000000000 + id, 1700000000000 + id);
    }

    QTemporaryDir folder;
    std::unique_ptr<storage_impl::StorageImpl> storage;
};

// Inserts through the DAO, range(0) messages per event-loop turn; the turn's
// end commits them, as in the running server.
void BM_InsertTextMessagesPerTurn(benchmark::State &state)
{
    BenchStorage bench;
    storage::TextMessageDao *dao = bench.storage->textMessageDao();
    const qint64 perTurn = state.range(0);
    qint64 nextId = 1;
    for (auto _ : state) {
        for (qint64 i = 0; i < perTurn; ++i)
            dao->insertTextMessage(bench.message(nextId++));
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * perTurn);
}
BENCHMARK(BM_InsertTextMessagesPerTurn)->Arg(1)->Arg(100)->Arg(1000)->Arg(10000)->UseRealTime();

// The newest 50 messages of a room that holds range(0) of them.
void BM_LatestFiftyMessagesOfALargeRoom(benchmark::State &state)
{
    BenchStorage bench;
    storage::TextMessageDao *dao = bench.storage->textMessageDao();
    const qint64 count = state.range(0);
    for (qint64 id = 1; id <= count; ++id) {
        dao->insertTextMessage(bench.message(id));
        if (id % 10000 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const TextMessageSet latest = dao->selectLatestTextMessagesInRoom(roomId, 0, 50);
        if (latest.size() != 50 || latest.at(49).textMessageId() != count)
            state.SkipWithError("wrong page");
        benchmark::DoNotOptimize(latest);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LatestFiftyMessagesOfALargeRoom)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace
