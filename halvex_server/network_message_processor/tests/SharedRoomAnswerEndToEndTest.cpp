/*
 * Tests that a member fetching a room receives the room as the engine holds it at that moment,
 * even when another member fetched it before a change. In RoomMatesFixture, alice and bob share
 * the room and carol is outside it. Each run fetches the room as alice, applies one engine-side
 * change, and then fetches it as bob. A received answer is compared with the bytes built from the
 * engine's current state under the same request id, so only content can differ. A second test
 * checks that an outsider naming a room its members fetched gets an empty answer.
 */
#include "RoomMatesFixture.h"

#include "messages/rooms/RoomsByRoomIdsRequest.h"
#include "messages/rooms/RoomsByRoomIdsResponse.h"

#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "rooms/Room.h"
#include "rooms/RoomSet.h"
#include "user_to_room_relations/UserToRoomRelation.h"
#include "user_to_room_relations/UserToRoomRelationList.h"

#include <functional>
#include <ostream>

using namespace client_server_protocol;
using halvex_test_client::TestClient;
using persistent_data_entities::Room;
using persistent_data_entities::UserToRoomRelation;
using persistent_data_entities::UserToRoomRelationProperties;

namespace {

// A change to the room that one member has already fetched, after which the
// next member to fetch it must see the room as the engine holds it now.
struct RoomChange
{
    // Name of the change, printed by PrintTo and used as the test name.
    const char *name;
    // Changes the engine directly, bypassing any client; each change uses only the ids it needs.
    std::function<void(engine::Engine *engine, qint64 roomId, qint64 aliceId, qint64 carolId)> apply;
};

// Makes gtest print a case by its name in failure output instead of its raw bytes.
void PrintTo(const RoomChange &change, std::ostream *out)
{
    *out << change.name;
}

// Parameterised over RoomChange; the fixture supplies the clients, ids and engine.
class SharedRoomAnswerEndToEndTest : public RoomMatesFixture,
                                     public testing::WithParamInterface<RoomChange>
{
protected:
    // The client's answer for the one room, checked to carry its own request id.
    std::unique_ptr<RoomsByRoomIdsResponse> fetchRoom(TestClient &client, qint64 roomId)
    {
        // The request id is kept so the answer can be matched to this request and not to an
        // earlier one.
        const int requestId = client.nextRequestId();
        client.send(RoomsByRoomIdsRequest(requestId, QList<qint64>{roomId}));
        auto answer = client.expectPassingOver<RoomsByRoomIdsResponse>();
        if (answer) {
            EXPECT_EQ(answer->requestId(), requestId);
        }
        return answer;
    }

    // The bytes of the answer that the room's state in the engine gives now.
    QByteArray currentAnswerBytes(int requestId)
    {
        // Built from the same two engine queries as the server's answer, for the one room, and
        // serialized the same way as the received answers are compared.
        return RoomsByRoomIdsResponse(
                       requestId, m_engine->roomEngine()->roomsByRoomIds({m_roomId}),
                       m_engine->userToRoomRelationEngine()->selectUserToRoomRelationsByRoomId(m_roomId))
                .toByteArray(false);
    }
};

TEST_P(SharedRoomAnswerEndToEndTest, TheNextMemberToFetchTheRoomSeesTheChange)
{
    const auto before = fetchRoom(*m_alice, m_roomId);
    ASSERT_TRUE(before);
    // Before any change, alice's answer must already match the engine.
    EXPECT_EQ(before->toByteArray(false), currentAnswerBytes(before->requestId()));

    GetParam().apply(m_engine, m_roomId, m_aliceId, m_carolId);
    const QByteArray changed = currentAnswerBytes(before->requestId());
    // Makes sure the change alters the answer; otherwise bob's answer matching the engine would
    // prove nothing.
    ASSERT_NE(changed, before->toByteArray(false)) << "the change must show in the answer";

    const auto after = fetchRoom(*m_bob, m_roomId);
    ASSERT_TRUE(after);
    // bob must get the changed room and not what alice was sent earlier.
    EXPECT_EQ(after->toByteArray(false), currentAnswerBytes(after->requestId()));
}

// Join adds carol to the room; Leave removes alice; Rename changes the name and raises
// last-modified by 1 ms; MemberPropertyChange pins alice's membership.
const RoomChange roomChanges[] = {
    {"Join",
     [](engine::Engine *engine, qint64 roomId, qint64, qint64 carolId) {
         engine->userToRoomRelationEngine()->createUserToRoomRelation(
                 UserToRoomRelation(carolId, roomId, UserToRoomRelationProperties()));
     }},
    {"Leave",
     [](engine::Engine *engine, qint64 roomId, qint64 aliceId, qint64) {
         engine->userToRoomRelationEngine()->deleteUserToRoomRelation(aliceId, roomId);
     }},
    {"Rename",
     [](engine::Engine *engine, qint64 roomId, qint64, qint64) {
         const Room room = engine->roomEngine()->findRoomByRoomId(roomId);
         engine->roomEngine()->updateRoom(Room(roomId, room.roomType(), QStringLiteral("Renamed"),
                                               room.properties(), room.createdUtcMillis(),
                                               room.lastModifiedUtcMillis() + 1));
     }},
    {"MemberPropertyChange",
     [](engine::Engine *engine, qint64 roomId, qint64 aliceId, qint64) {
         UserToRoomRelationProperties pinned;
         pinned.setPinned(true);
         engine->userToRoomRelationEngine()->updateUserToRoomRelation(
                 UserToRoomRelation(aliceId, roomId, pinned));
     }},
};

// The param name is turned into a std::string to serve as the test name.
INSTANTIATE_TEST_SUITE_P(RoomChanges, SharedRoomAnswerEndToEndTest, testing::ValuesIn(roomChanges),
                         [](const testing::TestParamInfo<RoomChange> &info) {
                             return std::string(info.param.name);
                         });

using SharedRoomAnswerVisibilityTest = RoomMatesFixture;

// The kept answer is the members' only: whoever else names the room after a
// member fetched it still gets nothing, and a member's own answer is whole.
TEST_F(SharedRoomAnswerVisibilityTest, AnOutsiderGetsNothingOfARoomItsMembersFetched)
{
    // alice, a member, fetches first, so any answer kept for the room comes from a member's
    // request.
    m_alice->send(RoomsByRoomIdsRequest(m_alice->nextRequestId(), QList<qint64>{m_roomId}));
    const auto members = m_alice->expectPassingOver<RoomsByRoomIdsResponse>();
    ASSERT_TRUE(members);
    EXPECT_EQ(members->rooms().roomIds().list(), QList<qint64>{m_roomId});
    // The whole answer carries both memberships, alice's and bob's.
    EXPECT_EQ(members->userToRoomRelations().size(), 2);

    m_carol->send(RoomsByRoomIdsRequest(m_carol->nextRequestId(), QList<qint64>{m_roomId}));
    const auto outsider = m_carol->expectPassingOver<RoomsByRoomIdsResponse>();
    ASSERT_TRUE(outsider);
    // carol, outside the room, gets neither the room nor its memberships.
    EXPECT_TRUE(outsider->rooms().list().isEmpty());
    EXPECT_TRUE(outsider->userToRoomRelations().isEmpty());
}

} // namespace
