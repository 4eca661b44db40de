/*
 * Tests the engine as a whole rather than any single operation. It checks that the engine owns its
 * storage and sub-engines, that one event object reaches every listener, and that events from
 * changes made inside a listener are delivered before the outer call continues. It also checks the
 * shared texts used for not-found and already-exists logs.
 */
#include "EngineFixture.h"

#include "engine/AttachmentDownloadTaskEngine.h"
#include "engine/AttachmentEngine.h"
#include "engine/AttachmentUploadTaskEngine.h"
#include "engine/EntityLogTexts.h"
#include "engine/LocalDataItemEngine.h"
#include "engine/RoomEngine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserPictureEngine.h"
#include "engine/UserSessionSnapshotEngine.h"
#include "engine/UserToRoomRelationEngine.h"

namespace {

using namespace persistent_data_entities;

using EngineFrameTest = EngineFixture;

TEST_F(EngineFrameTest, OwnsTheStorageAndReportsItsPathUnchanged)
{
    EXPECT_EQ(m_engine->databaseFilePathName(), m_storage->databaseFilePathName());
    // QPointer turns null when its object is deleted, so it shows that deleting the engine also
    // deleted the storage.
    QPointer<storage::Storage> storage(m_storage);
    EXPECT_EQ(storage->parent(), m_engine);
    delete m_engine;
    // Cleared so that TearDown's delete does nothing. m_storage is left dangling from here on and
    // is not used again.
    m_engine = nullptr;
    EXPECT_TRUE(storage.isNull());
}

TEST_F(EngineFrameTest, SubEnginesAreChildrenThatStayTheSame)
{
    // Eleven sub-engines. Each must exist and have the engine as its parent, so the engine's
    // deletion takes them with it.
    const QList<QObject *> subEngines {m_engine->userEngine(),
                                       m_engine->userPictureEngine(),
                                       m_engine->roomEngine(),
                                       m_engine->userToRoomRelationEngine(),
                                       m_engine->textMessageEngine(),
                                       m_engine->attachmentEngine(),
                                       m_engine->attachmentUploadTaskEngine(),
                                       m_engine->attachmentDownloadTaskEngine(),
                                       m_engine->localDataItemEngine(),
                                       m_engine->serverPropertyEngine(),
                                       m_engine->userSessionSnapshotEngine()};
    for (QObject *subEngine : subEngines) {
        ASSERT_NE(subEngine, nullptr);
        EXPECT_EQ(subEngine->parent(), m_engine);
    }
    // A second call returns the same pointer as the first, so the getter does not create a new
    // sub-engine each time.
    EXPECT_EQ(m_engine->userEngine(), subEngines.first());
}

TEST_F(EngineFrameTest, EachEventReachesEveryListenerOnceAsOneObject)
{
    QList<const engine::EngineEvent *> seen;
    m_onEvent = [&](const engine::EngineEvent &event) {
        seen.append(&event);
    };
    QObject::connect(m_engine, &engine::Engine::engineEvent, m_engine,
                     [&](const engine::EngineEvent &event) { seen.append(&event); });
    m_engine->userEngine()->createUser(sampleUser(1, QStringLiteral("ann")));
    EXPECT_EQ(m_events, QStringList {"UserCreatedEngineEvent[]"});
    ASSERT_EQ(seen.size(), 2);
    // Both listeners got the same address, so the event was handed to them by reference as one
    // object.
    EXPECT_EQ(seen.at(0), seen.at(1));
}

TEST_F(EngineFrameTest, EventsOfChangesMadeByAListenerArriveBeforeTheOuterOperationGoesOn)
{
    // As the server adds a new user to rooms from inside the created event.
    storeRoom(5, {});
    // The relation needs room 5 to exist, and user 1, who is created by the outer call itself.
    m_onEvent = [this](const engine::EngineEvent &event) {
        if (event.type() == engine::EngineEventType::UserCreated)
            m_engine->userToRoomRelationEngine()->createUserToRoomRelation(
                UserToRoomRelation(1, 5, {}));
    };
    m_engine->userEngine()->createUser(sampleUser(1, QStringLiteral("ann")));
    // This marker goes in only after createUser has returned, so the expected order proves the
    // nested relation event came first.
    m_events.append(QStringLiteral("createUser returned[]"));
    EXPECT_EQ(eventNames(),
              QStringList({"UserCreatedEngineEvent", "UserToRoomRelationCreatedEngineEvent",
                           "createUser returned"}));
}

TEST(EntityLogTextsTest, NameTheEntityAndItsIds)
{
    // Negative ids are printed as they are, with the sign.
    EXPECT_EQ(engine::userToRoomRelationNotFoundText(3, -7),
              "UserToRoomRelation not found by userId=3 and roomId=-7.");
    EXPECT_EQ(engine::attachmentNotFoundText(5), "Attachment not found by attachmentId=5.");
    EXPECT_EQ(engine::roomNotFoundText(-1), "Room not found by roomId=-1.");
    EXPECT_EQ(engine::textMessageAlreadyExistsText(2),
              "TextMessage already exists with textMessageId=2.");
    EXPECT_EQ(engine::textMessageNotFoundText(2), "TextMessage not found by textMessageId=2.");
    EXPECT_EQ(engine::topLevelTextMessageExpectedText(2),
              "Top level TextMessage expected by textMessageId=2.");
    EXPECT_EQ(engine::userNotFoundText(9), "User not found by userId=9.");
}

} // namespace
