#include "permission_watchers/CanCallPermissionWatcher.h"
#include "permission_watchers/DeleteTextMessagePermissionWatcher.h"
#include "permission_watchers/IntercomSummaryFilter.h"

#include "engine/RoomEngine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserEngine.h"
#include "engine_fakes/InMemoryEngine.h"

#include <benchmark/benchmark.h>

using namespace permission_watchers;
using namespace persistent_data_entities;

namespace {

// The checking pattern of the request processing (construct, read, destroy)
// over an engine in memory, so that the figures are the watchers' own cost:
// the object, the engine connection and the rule, without storage.
struct World
{
    World(int roomCount, int membersPerRoom)
    {
        for (int userId = 1; userId <= membersPerRoom; ++userId)
            engine.userEngine()->createUser(User(userId, QStringLiteral("u%1").arg(userId), {},
                                                 UserStatus::Active, false, {}, 0, 0));
        for (int roomId = 1; roomId <= roomCount; ++roomId) {
            UserToRoomRelationList relations;
            for (int userId = 1; userId <= membersPerRoom; ++userId)
                relations.append(UserToRoomRelation(userId, roomId, {}));
            engine.roomEngine()->createRoom(Room(roomId, RoomType::Private, {}, {}, 0, 0),
                                            relations);
        }
        engine.textMessageEngine()->createNewTextMessage(
            1, 1, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("x"), {});
    }

    engine_fakes::InMemoryEngine engine;
};

void BM_DeleteTextMessageCheck(benchmark::State &state)
{
    World world(1, 2);
    for (auto _ : state) {
        DeleteTextMessagePermissionWatcher watcher(1, 1, &world.engine, nullptr);
        benchmark::DoNotOptimize(watcher.permission().isGranted());
    }
}
BENCHMARK(BM_DeleteTextMessageCheck);

// A private call checks every member of the room.
void BM_CallCheckByMembers(benchmark::State &state)
{
    World world(1, int(state.range(0)));
    for (auto _ : state) {
        CanCallPermissionWatcher watcher(1, 1, &world.engine, nullptr);
        benchmark::DoNotOptimize(watcher.permission().isGranted());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CallCheckByMembers)->Arg(2)->Arg(16)->Arg(128)->Complexity();

// The intercom filter: one watcher per room id of each of the four lists.
void BM_IntercomSummaryFilter(benchmark::State &state)
{
    const int roomCount = int(state.range(0));
    World world(roomCount, 2);
    QList<qint64> roomIds;
    for (int roomId = 1; roomId <= roomCount; ++roomId)
        roomIds.append(roomId);
    const IntercomPeers peers(roomIds);
    const UserIntercomSummary summary(1, peers, peers, peers, peers);
    for (auto _ : state)
        benchmark::DoNotOptimize(filterIntercomRequestByPermissions(summary, &world.engine));
    state.SetComplexityN(roomCount);
}
BENCHMARK(BM_IntercomSummaryFilter)->Arg(1)->Arg(10)->Arg(100)->Complexity();

} // namespace
