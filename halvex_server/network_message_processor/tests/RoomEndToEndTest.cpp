/*
 * End-to-end tests of room requests: logged-in TestClients send them through the server, or
 * handleDirectly runs a handler without the dispatch. Each test checks the response's error text
 * and also the state the engine then holds. expectResynchronised checks which clients get a
 * DataSyncRequiredEvent after a step. In the long test each step relies on the one before it,
 * starting with the room id that the first step creates.
 */
#include "RoomMatesFixture.h"

#include "impl/handlers/CreatePrivateRoomRequestHandler.h"
#include "impl/handlers/RemoveUserFromPublicRoomRequestHandler.h"
#include "impl/handlers/RoomRelationFlagRequestHandlers.h"

#include "messages/connection/DataSyncRequiredEvent.h"
#include "messages/rooms/AddUserToPublicRoomRequest.h"
#include "messages/rooms/AddUserToPublicRoomResponse.h"
#include "messages/rooms/CreatePrivateRoomRequest.h"
#include "messages/rooms/CreatePrivateRoomResponse.h"
#include "messages/rooms/CreatePublicRoomRequest.h"
#include "messages/rooms/CreatePublicRoomResponse.h"
#include "messages/rooms/DeleteRoomRequest.h"
#include "messages/rooms/DeleteRoomResponse.h"
#include "messages/rooms/RemoveUserFromPublicRoomRequest.h"
#include "messages/rooms/RemoveUserFromPublicRoomResponse.h"
#include "messages/rooms/RenamePublicRoomRequest.h"
#include "messages/rooms/RenamePublicRoomResponse.h"
#include "messages/rooms/RoomsByRoomIdsRequest.h"
#include "messages/rooms/RoomsByRoomIdsResponse.h"

#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "rooms/Room.h"
#include "rooms/RoomSet.h"
#include "user_to_room_relations/UserToRoomRelation.h"
#include "user_to_room_relations/UserToRoomRelationList.h"

using namespace client_server_protocol;
using namespace network_message_processor_impl;
using halvex_test_client::TestClient;
using persistent_data_entities::UserToRoomRelation;

namespace {

// Adds checks on resync events and on the stored relations to the logged-in RoomMatesFixture.
class RoomEndToEndTest : public RoomMatesFixture
{
protected:
    // The clients that are told to resynchronise, and only they.
    void expectResynchronised(const QList<TestClient *> &told, const QList<TestClient *> &untold)
    {
        // expectPassingOver skips other messages until the event arrives; a null result fails with
        // the client's name.
        for (TestClient *client : told)
            EXPECT_TRUE(client->expectPassingOver<DataSyncRequiredEvent>()) << nameOf(client);
        // Each untold client is watched for silenceMs, and every message in that window is read
        // and used up.
        for (TestClient *client : untold)
            for (const auto &message : client->messagesWithin(silenceMs))
                EXPECT_NE(message->type(), DataSyncRequiredEvent::messageType) << nameOf(client);
    }

    // Used only to label failures; any client other than these three is reported as "root".
    const char *nameOf(const TestClient *client) const
    {
        if (client == m_alice.get())
            return "alice";
        if (client == m_bob.get())
            return "bob";
        return client == m_carol.get() ? "carol" : "root";
    }

    // Whatever the engine returns is used as is; the tests compare only its properties.
    UserToRoomRelation relationOf(qint64 userId, qint64 roomId)
    {
        return m_engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(userId, roomId);
    }
};

// Each step's events are read before the next request: an answer awaited
// passes over the events that come before it, a step's late ones included.
// A refused step tells nobody, so that a later step is not credited with
// its event.
TEST_F(RoomEndToEndTest, APublicRoomIsCreatedAndItsMembersComeAndGoAsEachMemberSees)
{
    // Stays 0 unless creation succeeds; the ASSERTs below end the test before any later step could
    // use a 0 id.
    qint64 roomId = 0;
    {
        SCOPED_TRACE("alice creates the room");
        // The name is sent with spaces around it, and the stored name below is expected to be
        // trimmed to "Garden".
        const auto created = ask<CreatePublicRoomResponse, CreatePublicRoomRequest>(
                *m_alice, QStringLiteral("  Garden "));
        ASSERT_TRUE(created);
        ASSERT_EQ(errorOf(created.get()), QString());
        roomId = created->createdRoomId();
        EXPECT_EQ(m_engine->roomEngine()->findRoomByRoomId(roomId).roomName(), "Garden");
        EXPECT_EQ(m_engine->userToRoomRelationEngine()->userIdsByRoomId(roomId),
                  QList<qint64>{m_aliceId});
        EXPECT_TRUE(relationOf(m_aliceId, roomId).properties().isModerator());
        // carol is not yet a member, so she must not be told.
        expectResynchronised({m_alice.get()}, {m_carol.get()});
    }
    {
        SCOPED_TRACE("alice adds carol");
        EXPECT_EQ(errorOf(ask<AddUserToPublicRoomResponse, AddUserToPublicRoomRequest>(
                                  *m_alice, m_carolId, roomId)
                                  .get()),
                  QString());
        // Members are listed in the order they joined: alice, then carol.
        EXPECT_EQ(m_engine->userToRoomRelationEngine()->userIdsByRoomId(roomId),
                  (QList<qint64>{m_aliceId, m_carolId}));
        expectResynchronised({m_alice.get(), m_carol.get()}, {m_bob.get()});
    }
    {
        SCOPED_TRACE("alice adds carol again");
        // A second add is refused, membership stays the same, and nobody is told.
        EXPECT_EQ(errorOf(ask<AddUserToPublicRoomResponse, AddUserToPublicRoomRequest>(
                                  *m_alice, m_carolId, roomId)
                                  .get()),
                  "Permission denied: User is already in Room.");
        EXPECT_EQ(m_engine->userToRoomRelationEngine()->userIdsByRoomId(roomId),
                  (QList<qint64>{m_aliceId, m_carolId}));
        expectResynchronised({}, {m_alice.get(), m_carol.get()});
    }
    {
        SCOPED_TRACE("carol reads the room");
        // The list holds the new room twice and Workshop, where carol is no member. Only the new
        // room comes back, once, with its two relations (alice and carol).
        const auto seen = ask<RoomsByRoomIdsResponse, RoomsByRoomIdsRequest>(
                *m_carol, QList<qint64>{roomId, roomId, m_roomId});
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->rooms().roomIds().list(), QList<qint64>{roomId});
        EXPECT_EQ(seen->userToRoomRelations().size(), 2);
    }
    {
        SCOPED_TRACE("alice removes carol");
        // carol is still told about her own removal, although she is no longer a member
        // afterwards.
        EXPECT_EQ(errorOf(ask<RemoveUserFromPublicRoomResponse, RemoveUserFromPublicRoomRequest>(
                                  *m_alice, m_carolId, roomId)
                                  .get()),
                  QString());
        expectResynchronised({m_alice.get(), m_carol.get()}, {m_bob.get()});
    }
    {
        SCOPED_TRACE("alice removes carol again");
        // Through the dispatch, the permission check refuses the request first, with the
        // "Permission denied:" prefix.
        EXPECT_EQ(errorOf(ask<RemoveUserFromPublicRoomResponse, RemoveUserFromPublicRoomRequest>(
                                  *m_alice, m_carolId, roomId)
                                  .get()),
                  "Permission denied: UserToRoomRelation not found by userId="
                          + QString::number(m_carolId) + " and roomId=" + QString::number(roomId)
                          + ".");
        // handleDirectly skips that check, so the handler's own refusal text answers.
        EXPECT_EQ(errorOf(handleDirectly<RemoveUserFromPublicRoomRequestHandler>(
                                  RemoveUserFromPublicRoomRequest(1, m_carolId, roomId), m_aliceId)
                                  .get()),
                  "User already removed from room");
        expectResynchronised({}, {m_alice.get()});
    }
    {
        SCOPED_TRACE("carol renames the room she has left");
        // Only the prefix is fixed; the rest of the text is not checked.
        EXPECT_TRUE(errorOf(ask<RenamePublicRoomResponse, RenamePublicRoomRequest>(
                                    *m_carol, roomId, QStringLiteral("Mine"))
                                    .get())
                            .startsWith("Permission denied"));
        expectResynchronised({}, {m_alice.get()});
    }
    {
        SCOPED_TRACE("alice renames the room");
        // An empty name is accepted when renaming, whereas creation refuses a blank name in the
        // next test.
        EXPECT_EQ(errorOf(ask<RenamePublicRoomResponse, RenamePublicRoomRequest>(
                                  *m_alice, roomId, QString())
                                  .get()),
                  QString());
        EXPECT_EQ(m_engine->roomEngine()->findRoomByRoomId(roomId).roomName(), QString());
        expectResynchronised({m_alice.get()}, {m_carol.get()});
    }
    {
        SCOPED_TRACE("alice deletes the room");
        EXPECT_EQ(errorOf(ask<DeleteRoomResponse, DeleteRoomRequest>(*m_alice, roomId).get()),
                  QString());
        EXPECT_TRUE(m_engine->roomEngine()->findRoomByRoomId(roomId).isNull());
        // bob was never in this room, so he hears nothing of its deletion.
        expectResynchronised({m_alice.get()}, {m_bob.get()});
    }
}

TEST_F(RoomEndToEndTest, BlankNamesAreRefusedAndNothingIsCreated)
{
    // The count is taken before the request, so the check below shows that nothing was stored.
    const qint64 roomCount = m_engine->roomEngine()->allRooms().size();
    const auto created = ask<CreatePublicRoomResponse, CreatePublicRoomRequest>(*m_alice, QStringLiteral(" \t "));
    ASSERT_TRUE(created);
    EXPECT_EQ(errorOf(created.get()), "Room name is empty.");
    // A refused creation reports -1 as the room id.
    EXPECT_EQ(created->createdRoomId(), -1);
    EXPECT_EQ(m_engine->roomEngine()->allRooms().size(), roomCount);
}

TEST_F(RoomEndToEndTest, APrivateRoomIsOpenedOnceAndComesBackAfterItWasAbandoned)
{
    // root, an administrator, opens the room with carol, and both of them are told.
    const auto opened = ask<CreatePrivateRoomResponse, CreatePrivateRoomRequest>(*m_root, m_carolId);
    ASSERT_TRUE(opened);
    ASSERT_EQ(errorOf(opened.get()), QString());
    const qint64 roomId = opened->createdRoomId();
    EXPECT_GT(roomId, 0);
    expectResynchronised({m_root.get(), m_carol.get()}, {m_bob.get()});

    // Other users are refused a second private room by the permission rule.
    EXPECT_EQ(errorOf(ask<CreatePrivateRoomResponse, CreatePrivateRoomRequest>(*m_carol, m_rootId).get()),
              "Permission denied.");

    // Administrators may ask again: an open room is not handed out twice.
    const auto again = ask<CreatePrivateRoomResponse, CreatePrivateRoomRequest>(*m_root, m_carolId);
    // The room is still open, so it is refused and no id is handed out.
    EXPECT_EQ(errorOf(again.get()), "UserToRoomRelationState::Abandoned expected");
    EXPECT_EQ(again->createdRoomId(), -1);

    // root's relation is overwritten with archived, pinned and muted set. After that the same
    // request returns the same room, and root's properties are back to their defaults.
    persistent_data_entities::UserToRoomRelationProperties abandoned;
    abandoned.setArchived(true);
    abandoned.setPinned(true);
    abandoned.setNotificationsMuted(true);
    m_engine->userToRoomRelationEngine()->updateUserToRoomRelation(UserToRoomRelation(m_rootId, roomId, abandoned));
    const auto back = ask<CreatePrivateRoomResponse, CreatePrivateRoomRequest>(*m_root, m_carolId);
    EXPECT_EQ(errorOf(back.get()), QString());
    EXPECT_EQ(back->createdRoomId(), roomId);
    EXPECT_EQ(relationOf(m_rootId, roomId).properties(),
              persistent_data_entities::UserToRoomRelationProperties());
}

// The engine refuses a private room with a user who does not exist: that is
// no room 0 but a failure.
TEST_F(RoomEndToEndTest, APrivateRoomThatWasNotCreatedIsAFailure)
{
    const auto response = handleDirectly<CreatePrivateRoomRequestHandler>(CreatePrivateRoomRequest(1, 987654),
                                                                          m_aliceId);
    ASSERT_TRUE(response);
    EXPECT_FALSE(errorOf(response.get()).isEmpty());
    // The cast is needed because handleDirectly returns the base Response type.
    EXPECT_EQ(static_cast<CreatePrivateRoomResponse *>(response.get())->createdRoomId(), -1);
}

// Each flag is the member's own and leaves the others as they were.
TEST_F(RoomEndToEndTest, PinArchiveMuteAndModeratorFlagsAreSetOnTheRightRelation)
{
    // The request ids 1 to 7 only have to differ. Pinning and then unpinning shows that a later
    // request changes only its own flag.
    const auto pinned = handleDirectly<SetRoomPinnedRequestHandler>(SetRoomPinnedRequest(1, m_roomId, true),
                                                                    m_bobId);
    EXPECT_EQ(errorOf(pinned.get()), QString());
    handleDirectly<SetRoomNotificationsMutedRequestHandler>(SetRoomNotificationsMutedRequest(2, m_roomId, true),
                                                            m_bobId);
    handleDirectly<SetRoomArchivedRequestHandler>(SetRoomArchivedRequest(3, m_roomId, true), m_bobId);
    handleDirectly<SetRoomPinnedRequestHandler>(SetRoomPinnedRequest(4, m_roomId, false), m_bobId);
    const auto bobs = relationOf(m_bobId, m_roomId).properties();
    EXPECT_FALSE(bobs.isPinned());
    EXPECT_TRUE(bobs.isNotificationsMuted());
    EXPECT_TRUE(bobs.isArchived());
    // alice shares the room, yet her relation keeps its default properties.
    EXPECT_EQ(relationOf(m_aliceId, m_roomId).properties(), persistent_data_entities::UserToRoomRelationProperties());

    // alice makes bob moderator; this does not make alice a moderator herself.
    EXPECT_EQ(errorOf(handleDirectly<SetPublicRoomModeratorRequestHandler>(
                              SetPublicRoomModeratorRequest(5, m_roomId, m_bobId, true), m_aliceId)
                              .get()),
              QString());
    EXPECT_TRUE(relationOf(m_bobId, m_roomId).properties().isModerator());
    EXPECT_FALSE(relationOf(m_aliceId, m_roomId).properties().isModerator());

    // carol has no relation to Workshop. The handler's own text, without a permission prefix,
    // names both ids.
    EXPECT_EQ(errorOf(handleDirectly<SetRoomNotificationsMutedRequestHandler>(
                              SetRoomNotificationsMutedRequest(6, m_roomId, true), m_carolId)
                              .get()),
              "UserToRoomRelation not found by userId=" + QString::number(m_carolId)
                      + " and roomId=" + QString::number(m_roomId) + ".");
    // Naming a non-member as moderator fails the same way.
    EXPECT_EQ(errorOf(handleDirectly<SetPublicRoomModeratorRequestHandler>(
                              SetPublicRoomModeratorRequest(7, m_roomId, m_carolId, true), m_aliceId)
                              .get()),
              "UserToRoomRelation not found by userId=" + QString::number(m_carolId)
                      + " and roomId=" + QString::number(m_roomId) + ".");
}

} // namespace
