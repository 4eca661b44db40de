// Messages through the engine, over the SQLite storage plain and behind the
// storage cache (the first argument, 0 or 1): creation with one transaction
// per event-loop turn, the same for the smallest all-or-nothing operation
// (its savepoint is the difference), and the deletion of a whole room's
// messages, whose time must grow linearly with their number.

#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/TextMessageEngine.h"
#include "storage/RoomDao.h"
#include "storage/TextMessageDao.h"
#include "storage/UserDao.h"
#include "storage/UserToRoomRelationDao.h"
#include "storage_cache/StorageCache.h"
#include "storage_impl/StorageImpl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace persistent_data_entities;

namespace {

constexpr qint64 roomId = 1;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "engine_benchmarks";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    // The replies that a bulk deletion finds gone are logged one by one.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

// Lets the event loop turn, which commits the turn's transaction.
void endTurn()
{
    QCoreApplication::processEvents();
}

// An engine over a fresh database in its own folder: users 1 and 2 in room 1.
class Conversation
{
public:
    explicit Conversation(bool cached)
    {
        ensureApplication();
        storage::Storage *storage
            = new storage_impl::StorageImpl(m_folder.path() + QStringLiteral("/bench.db"), nullptr);
        if (cached)
            storage = storage_cache::StorageCache::create(storage, nullptr);
        m_storage = storage;
        m_engine.reset(engine::Engine::create(storage, nullptr));
        for (qint64 userId : {1, 2}) {
            storage->userDao()->insertUser(User(userId, QStringLiteral("user%1").arg(userId),
                                                QStringLiteral("hash"), UserStatus::Active, false,
                                                UserProperties(), 1, 1));
        }
        storage->roomDao()->insertRoom(
            Room(roomId, RoomType::Public, QStringLiteral("Room"), RoomProperties(), 1, 1));
        for (qint64 userId : {1, 2})
            storage->userToRoomRelationDao()->insertUserToRoomRelation(
                UserToRoomRelation(userId, roomId, UserToRoomRelationProperties()));
        endTurn();
    }

    // count messages, every tenth a reply to the last top-level one.
    void fill(qint64 count)
    {
        qint64 lastTopLevelId = 0;
        for (qint64 id = 1; id <= count; ++id) {
            const qint64 parentId = id % 10 == 0 ? lastTopLevelId : 0;
            m_storage->textMessageDao()->insertTextMessage(
                TextMessage(id, 1 + id % 2, roomId, parentId, TextMessageType::Regular,
                            TextMarkupType::TextPlain, QStringLiteral("Message %1").arg(id),
                            TextMessageProperties(), id, id));
            if (parentId == 0)
                lastTopLevelId = id;
        }
        endTurn();
    }

    engine::Engine *engine() { return m_engine.get(); }

private:
    QTemporaryDir m_folder;
    storage::Storage *m_storage = nullptr;
    std::unique_ptr<engine::Engine> m_engine;
};

void BM_CreateNewTextMessages(benchmark::State &state)
{
    Conversation conversation(state.range(0) != 0);
    const qint64 perTurn = state.range(1);
    engine::TextMessageEngine *messages = conversation.engine()->textMessageEngine();
    for (auto _ : state) {
        for (qint64 i = 0; i < perTurn; ++i)
            messages->createNewTextMessage(1, roomId, 0, TextMessageType::Regular,
                                           TextMarkupType::TextPlain, QStringLiteral("Hello"),
                                           TextMessageProperties());
        endTurn();
    }
    state.SetItemsProcessed(state.iterations() * perTurn);
}
BENCHMARK(BM_CreateNewTextMessages)
    ->ArgsProduct({{0, 1}, {1, 100}})
    ->ArgNames({"cached", "perTurn"})
    ->Unit(benchmark::kMicrosecond);

// The smallest operation that runs all or nothing: a batch of one new message,
// as a client's offline edits arrive.
void BM_SaveTextMessages(benchmark::State &state)
{
    Conversation conversation(state.range(0) != 0);
    const qint64 perTurn = state.range(1);
    engine::TextMessageEngine *messages = conversation.engine()->textMessageEngine();
    for (auto _ : state) {
        for (qint64 i = 0; i < perTurn; ++i) {
            const qint64 id = messages->nextTextMessageId();
            messages->saveTextMessages({TextMessage(id, 1, roomId, 0, TextMessageType::Regular,
                                                    TextMarkupType::TextPlain,
                                                    QStringLiteral("Hello"),
                                                    TextMessageProperties(), id, id)});
        }
        endTurn();
    }
    state.SetItemsProcessed(state.iterations() * perTurn);
}
BENCHMARK(BM_SaveTextMessages)
    ->ArgsProduct({{0, 1}, {1, 100}})
    ->ArgNames({"cached", "perTurn"})
    ->Unit(benchmark::kMicrosecond);

// One deletion over a freshly filled room per iteration; only the deletion
// and the turn that commits it are timed.
template<typename Delete> void timeDeletion(benchmark::State &state, Delete deleteFromRoom)
{
    const qint64 count = state.range(1);
    for (auto _ : state) {
        Conversation conversation(state.range(0) != 0);
        conversation.fill(count);
        QElapsedTimer timer;
        timer.start();
        deleteFromRoom(conversation.engine());
        endTurn();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void deletionArguments(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgsProduct({{0, 1}, {25000, 50000, 100000}})
        ->ArgNames({"cached", "messages"})
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// Through the engine: one cascade per message, with its events.
void BM_DeleteTextMessagesByRoomId(benchmark::State &state)
{
    timeDeletion(state, [](engine::Engine *engine) {
        engine->textMessageEngine()->deleteTextMessagesByRoomId(roomId);
    });
}
BENCHMARK(BM_DeleteTextMessagesByRoomId)->Apply(deletionArguments);

// The room with everything in it, in bulk and with one event.
void BM_DeleteRoom(benchmark::State &state)
{
    timeDeletion(state, [](engine::Engine *engine) { engine->roomEngine()->deleteRoom(roomId); });
}
BENCHMARK(BM_DeleteRoom)->Apply(deletionArguments);

} // namespace
