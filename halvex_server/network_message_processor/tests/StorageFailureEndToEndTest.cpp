/*
 * Tests a room deletion that fails at its last storage step: a temporary trigger on the server's
 * database connection aborts every delete on the ROOM table. The administrator's delete request
 * must be answered with an error and logged once as critical, and everything the cascade did must
 * be undone. Members must not be told to resynchronise. Once the trigger is dropped, the same
 * request succeeds and bob is told to resynchronise.
 */
#include "RoomMatesFixture.h"

#include "messages/connection/DataSyncRequiredEvent.h"
#include "messages/rooms/DeleteRoomRequest.h"
#include "messages/rooms/DeleteRoomResponse.h"

#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "text_messages/TextMessage.h"

#include <QSqlDatabase>
#include <QSqlQuery>

using namespace client_server_protocol;

namespace {

// The server's database refuses to delete rooms while a trigger of its own
// connection says so; everything before that step of a deletion succeeds.
class StorageFailureEndToEndTest : public RoomMatesFixture
{
protected:
    // A TEMP trigger exists only on the connection that creates it, so it is created on the
    // connection registered under the engine's database file path; false fetches that connection
    // without opening it.
    void refuseRoomDeletions(bool refuse)
    {
        QSqlQuery query(QSqlDatabase::database(m_engine->databaseFilePathName(), false));
        ASSERT_TRUE(query.exec(
                refuse ? QStringLiteral("CREATE TEMP TRIGGER REFUSE_ROOM_DELETION BEFORE DELETE ON "
                                        "ROOM BEGIN SELECT RAISE(ABORT, 'injected fault'); END")
                       : QStringLiteral("DROP TRIGGER REFUSE_ROOM_DELETION")));
    }
};

TEST_F(StorageFailureEndToEndTest, AFailedCascadeIsAnsweredWithAnErrorUndoneWholeAndTheClientStaysServed)
{
    const qint64 messageId = postAs(m_aliceId, m_roomId, QStringLiteral("kept"));
    refuseRoomDeletions(true);

    // Asked by root, the administrator, so permission cannot be what refuses it.
    const auto refused = ask<DeleteRoomResponse, DeleteRoomRequest>(*m_root, m_roomId);

    EXPECT_EQ(errorOf(refused.get()), "The server could not store the change.");
    // Exactly one critical entry for the failed request.
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Request failed: DeleteRoomRequest")), 1);
    EXPECT_FALSE(m_engine->roomEngine()->findRoomByRoomId(m_roomId).isNull());
    // Both memberships survive in their original order, so the membership deletes that came before
    // the refused step were rolled back.
    EXPECT_EQ(m_engine->userToRoomRelationEngine()->userIdsByRoomId(m_roomId),
              (QList<qint64>{m_aliceId, m_bobId}));
    EXPECT_FALSE(m_engine->textMessageEngine()->findTextMessageByTextMessageId(messageId).isNull());
    // Nobody is told of memberships that were never taken away.
    for (const auto &message : m_bob->messagesWithin(silenceMs))
        EXPECT_NE(message->type(), DataSyncRequiredEvent::messageType);

    refuseRoomDeletions(false);
    // An empty error text means the deletion succeeded this time.
    EXPECT_EQ(errorOf(ask<DeleteRoomResponse, DeleteRoomRequest>(*m_root, m_roomId).get()), QString());
    EXPECT_TRUE(m_engine->roomEngine()->findRoomByRoomId(m_roomId).isNull());
    EXPECT_TRUE(m_bob->expectPassingOver<DataSyncRequiredEvent>());
}

} // namespace
