/*
 * Checks the engine events from outside: the names of the event types, the text each event class
 * prints, and that deleted records are carried whole. A value-parameterized suite holds one
 * EventCase per event class. Each case holds a factory that builds a fresh event, the type the
 * event must report and the exact text it must print. Where a member is an entity, the expected
 * text is built from that entity's own toString(), so the suite fixes only each event's bracketed
 * wrapper and the order of its members. LogCapturingTest collects the critical logs that the
 * type-name checks count.
 */
#include "engine/AttachmentCreatedEngineEvent.h"
#include "engine/AttachmentDeletedEngineEvent.h"
#include "engine/AttachmentDownloadTaskCreatedEngineEvent.h"
#include "engine/AttachmentDownloadTaskDeletedEngineEvent.h"
#include "engine/AttachmentDownloadTaskUpdatedEngineEvent.h"
#include "engine/AttachmentUpdatedEngineEvent.h"
#include "engine/AttachmentUploadTaskCreatedEngineEvent.h"
#include "engine/AttachmentUploadTaskDeletedEngineEvent.h"
#include "engine/AttachmentUploadTaskUpdatedEngineEvent.h"
#include "engine/ChatHistoryClearedEngineEvent.h"
#include "engine/LocalDataItemCreatedEngineEvent.h"
#include "engine/LocalDataItemDeletedEngineEvent.h"
#include "engine/RoomCreatedEngineEvent.h"
#include "engine/RoomDeletedEngineEvent.h"
#include "engine/RoomUpdatedEngineEvent.h"
#include "engine/ServerPropertyChangedEngineEvent.h"
#include "engine/TextMessageDeletedEngineEvent.h"
#include "engine/TextMessagesCreatedEngineEvent.h"
#include "engine/TextMessagesMarkedAsReadEngineEvent.h"
#include "engine/TextMessagesUpdatedEngineEvent.h"
#include "engine/UserCreatedEngineEvent.h"
#include "engine/UserDeletedEngineEvent.h"
#include "engine/UserPictureChangedEngineEvent.h"
#include "engine/UserPictureDeletedEngineEvent.h"
#include "engine/UserToRoomRelationCreatedEngineEvent.h"
#include "engine/UserToRoomRelationDeletedEngineEvent.h"
#include "engine/UserToRoomRelationUpdatedEngineEvent.h"
#include "engine/UserUpdatedEngineEvent.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <functional>
#include <memory>

using namespace engine;
using namespace persistent_data_entities;

namespace {

class EngineEventTypeTest : public test_support::LogCapturingTest
{
};

TEST_F(EngineEventTypeTest, NamesEveryValueAfterItsClassAndNumbersOutsideAfterALogLine)
{
    // The loop below only means something if all 30 values are listed, so the count is asserted
    // first and stops the test if it is wrong.
    ASSERT_EQ(EngineEventType::allValues().size(), 30);
    for (const EngineEventType &type : EngineEventType::allValues())
        EXPECT_TRUE(type.name().endsWith(QLatin1String("EngineEvent"))) << qPrintable(type.name());
    EXPECT_EQ(EngineEventType(EngineEventType::UserPictureCreated).name(),
              "UserPictureCreatedEngineEvent");
    EXPECT_EQ(EngineEventType(EngineEventType::TextMessagesMarkedAsRead).name(),
              "TextMessagesMarkedAsReadEngineEvent");
    // Naming any listed value must log nothing critical. Out-of-range numbers are checked only
    // after this point, because they do log.
    EXPECT_EQ(criticalCount(), 0);

    // Neither number is among the listed values. For each one, name() falls back to the plain
    // number, for example "30" or "-1", and writes one critical log that begins with the number.
    for (int number : {30, -1}) {
        // Clearing before each number keeps the expected count at exactly 1 for that number alone,
        // not a running total.
        logs().clear();
        EXPECT_EQ(EngineEventType(EngineEventType::Value(number)).name(), QString::number(number));
        EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unexpected m_value: ")
                                            + QString::number(number)),
                  1);
    }
}

// One row of the text suite. label becomes the test name, make builds the event anew for each run,
// type is what type() must report and text is the exact toString() result.
struct EventCase
{
    const char *label;
    std::function<std::unique_ptr<EngineEvent>()> make;
    EngineEventType::Value type;
    QString text;
};

// Each call builds an equal attachment, so an expected text built from a second call matches the
// one the event stores.
Attachment sampleAttachment()
{
    return Attachment(5, 6, 7, AttachmentState::Initial, QStringLiteral("a.txt"), 10, {}, {}, 1, 2);
}

TextMessageSet sampleMessages()
{
    return TextMessageSet(QList<TextMessage> {TextMessage(9, 1, 2, 0, TextMessageType::Regular,
                                                          TextMarkupType::TextPlain,
                                                          QStringLiteral("hi"), {}, 3, 4)});
}

// Args are deduced as plain value types, so the arguments are copied into the returned factory,
// and each call builds a new event from those copies.
template<typename Event, typename... Args>
std::function<std::unique_ptr<EngineEvent>()> maker(Args... args)
{
    // Capturing by value keeps the copies alive after maker returns, because gtest calls the
    // factory later.
    return [=] {
        return std::make_unique<Event>(args...);
    };
}

class EngineEventTextTest : public ::testing::TestWithParam<EventCase>
{
};

TEST_P(EngineEventTextTest, CarriesItsTypeAndPrintsItsMembers)
{
    // The event is held through the EngineEvent base, so both checks see what the base interface
    // reports for each concrete class.
    const std::unique_ptr<EngineEvent> event = GetParam().make();
    EXPECT_EQ(event->type(), EngineEventType(GetParam().type));
    EXPECT_EQ(event->toString(), GetParam().text);
}

// The same list serves as the deleted attachment ids and as the users to notify. The expected
// texts show the first printed only as a count (size()=3) and the second printed in full.
const QList<qint64> ids123 {1, 2, 3};
const AttachmentUploadTask uploadTask(5, QStringLiteral("/tmp/up"),
                                      AttachmentUploadTaskState::Active);
const AttachmentDownloadTask downloadTask(5, QStringLiteral("/tmp/down"),
                                          AttachmentDownloadTaskState::Completed);
// The item starts with an empty byte array and is then given one read-timestamp entry, so its
// printed form is that of a filled item.
LocalDataItem readTimesItem()
{
    LocalDataItem item(4, LocalDataItemDataType::TextMessagesReadTimestamps, QByteArray());
    item.setTextMessagesReadTimestamps({{9, 100}});
    return item;
}
const LocalDataItem localItem = readTimesItem();
// A 16-byte id built through the server-id factory. The case only needs a property whose text
// differs from a default ServerProperty.
const ServerProperty serverId = ServerProperty::fromHalvexServerId(QByteArray(16, 'x'));

// Every event class has one row. The final lambda names each instance after its label, so a
// failure points to the class by name.
INSTANTIATE_TEST_SUITE_P(
    EveryClass, EngineEventTextTest,
    ::testing::Values(
        EventCase {"UserCreated", maker<UserCreatedEngineEvent>(qint64(3)),
                   EngineEventType::UserCreated, "UserCreatedEngineEvent[]"},
        EventCase {"UserUpdated", maker<UserUpdatedEngineEvent>(User(), User()),
                   EngineEventType::UserUpdated, "UserUpdatedEngineEvent[]"},
        EventCase {"UserDeleted", maker<UserDeletedEngineEvent>(qint64(3), ids123, ids123),
                   EngineEventType::UserDeleted,
                   "UserDeletedEngineEvent[m_userId=3, m_deletedAttachmentIds.size()=3, "
                   "m_usersToNotify={1,2,3}]"},
        EventCase {"UserPictureChanged", maker<UserPictureChangedEngineEvent>(qint64(-4)),
                   EngineEventType::UserPictureChanged,
                   "UserPictureChangedEngineEvent[m_userId=-4]"},
        EventCase {"UserPictureDeleted", maker<UserPictureDeletedEngineEvent>(qint64(4)),
                   EngineEventType::UserPictureDeleted,
                   "UserPictureDeletedEngineEvent[m_userId=4]"},
        EventCase {"RoomCreated", maker<RoomCreatedEngineEvent>(qint64(8)),
                   EngineEventType::RoomCreated, "RoomCreatedEngineEvent[m_roomId=8]"},
        EventCase {"RoomUpdated", maker<RoomUpdatedEngineEvent>(qint64(8)),
                   EngineEventType::RoomUpdated, "RoomUpdatedEngineEvent[m_roomId=8]"},
        EventCase {"RoomDeleted", maker<RoomDeletedEngineEvent>(qint64(8), QList<qint64>(), ids123),
                   EngineEventType::RoomDeleted,
                   "RoomDeletedEngineEvent[m_roomId=8, m_deletedAttachmentIds.size()=0, "
                   "m_usersToNotify={1, 2, 3}]"},
        EventCase {"ChatHistoryCleared",
                   maker<ChatHistoryClearedEngineEvent>(qint64(8), ids123, ids123),
                   EngineEventType::ChatHistoryCleared,
                   "ChatHistoryClearedEngineEvent[m_roomId=8, m_deletedAttachmentIds.size()=3, "
                   "m_usersToNotify={1,2,3}]"},
        EventCase {"RelationCreated",
                   maker<UserToRoomRelationCreatedEngineEvent>(qint64(1), qint64(8)),
                   EngineEventType::UserToRoomRelationCreated,
                   "UserToRoomRelationCreatedEngineEvent[m_userId=1, m_roomId=8]"},
        EventCase {"RelationUpdated",
                   maker<UserToRoomRelationUpdatedEngineEvent>(qint64(1), qint64(8)),
                   EngineEventType::UserToRoomRelationUpdated,
                   "UserToRoomRelationUpdatedEngineEvent[m_userId=1, m_roomId=8]"},
        EventCase {"RelationDeleted",
                   maker<UserToRoomRelationDeletedEngineEvent>(qint64(1), qint64(8), ids123),
                   EngineEventType::UserToRoomRelationDeleted,
                   "UserToRoomRelationDeletedEngineEvent[m_userId=1, m_roomId=8, "
                   "m_usersToNotify={1,2,3}]"},
        EventCase {"MessagesCreated",
                   maker<TextMessagesCreatedEngineEvent>(sampleMessages(), false),
                   EngineEventType::TextMessagesCreated,
                   "TextMessagesCreatedEngineEvent[m_textMessages=" + sampleMessages().toString()
                       + ", m_isNewlyCreated=false]"},
        EventCase {"MessagesUpdated",
                   maker<TextMessagesUpdatedEngineEvent>(sampleMessages(), TextMessageSet()),
                   EngineEventType::TextMessagesUpdated,
                   "TextMessagesUpdatedEngineEvent[m_textMessages=" + sampleMessages().toString()
                       + ", m_oldTextMessages=" + TextMessageSet().toString() + "]"},
        EventCase {"MessageDeleted", maker<TextMessageDeletedEngineEvent>(TextMessage()),
                   EngineEventType::TextMessageDeleted, "TextMessageDeletedEngineEvent[]"},
        EventCase {"AttachmentCreated", maker<AttachmentCreatedEngineEvent>(sampleAttachment()),
                   EngineEventType::AttachmentCreated, "AttachmentCreatedEngineEvent[]"},
        EventCase {"AttachmentUpdated",
                   maker<AttachmentUpdatedEngineEvent>(sampleAttachment(), Attachment()),
                   EngineEventType::AttachmentUpdated, "AttachmentUpdatedEngineEvent[]"},
        EventCase {"AttachmentDeleted", maker<AttachmentDeletedEngineEvent>(qint64(5), qint64(6), qint64(7)),
                   EngineEventType::AttachmentDeleted, "AttachmentDeletedEngineEvent[]"},
        EventCase {"UploadTaskCreated",
                   maker<AttachmentUploadTaskCreatedEngineEvent>(uploadTask, sampleAttachment()),
                   EngineEventType::AttachmentUploadTaskCreated,
                   "AttachmentUploadTaskCreatedEngineEvent[m_attachmentUploadTask="
                       + uploadTask.toString() + ", m_attachment=" + sampleAttachment().toString()
                       + "]"},
        EventCase {
            "UploadTaskUpdated",
            maker<AttachmentUploadTaskUpdatedEngineEvent>(uploadTask, AttachmentUploadTask()),
            EngineEventType::AttachmentUploadTaskUpdated,
            "AttachmentUploadTaskUpdatedEngineEvent[m_attachmentUploadTask=" + uploadTask.toString()
                + ", m_oldAttachmentUploadTask=" + AttachmentUploadTask().toString() + "]"},
        EventCase {"UploadTaskDeleted", maker<AttachmentUploadTaskDeletedEngineEvent>(uploadTask),
                   EngineEventType::AttachmentUploadTaskDeleted,
                   "AttachmentUploadTaskDeletedEngineEvent[m_deletedAttachmentUploadTask="
                       + uploadTask.toString() + "]"},
        EventCase {
            "DownloadTaskCreated",
            maker<AttachmentDownloadTaskCreatedEngineEvent>(downloadTask, sampleAttachment()),
            EngineEventType::AttachmentDownloadTaskCreated,
            "AttachmentDownloadTaskCreatedEngineEvent[m_attachmentDownloadTask="
                + downloadTask.toString() + ", m_attachment=" + sampleAttachment().toString()
                + "]"},
        EventCase {"DownloadTaskUpdated",
                   maker<AttachmentDownloadTaskUpdatedEngineEvent>(downloadTask, downloadTask),
                   EngineEventType::AttachmentDownloadTaskUpdated,
                   "AttachmentDownloadTaskUpdatedEngineEvent[m_attachmentDownloadTask="
                       + downloadTask.toString()
                       + ", m_oldAttachmentDownloadTask=" + downloadTask.toString() + "]"},
        EventCase {"DownloadTaskDeleted",
                   maker<AttachmentDownloadTaskDeletedEngineEvent>(downloadTask),
                   EngineEventType::AttachmentDownloadTaskDeleted,
                   "AttachmentDownloadTaskDeletedEngineEvent[m_deletedAttachmentDownloadTask="
                       + downloadTask.toString() + "]"},
        EventCase {"LocalDataItemCreated", maker<LocalDataItemCreatedEngineEvent>(localItem),
                   EngineEventType::LocalDataItemCreated,
                   "LocalDataItemCreatedEngineEvent[m_localDataItem=" + localItem.toString() + "]"},
        EventCase {"LocalDataItemDeleted", maker<LocalDataItemDeletedEngineEvent>(localItem),
                   EngineEventType::LocalDataItemDeleted,
                   "LocalDataItemDeletedEngineEvent[m_localDataItem=" + localItem.toString() + "]"},
        EventCase {"ServerPropertyChanged",
                   maker<ServerPropertyChangedEngineEvent>(serverId, ServerProperty()),
                   EngineEventType::ServerPropertyChanged,
                   "ServerPropertyChangedEngineEvent[m_serverProperty=" + serverId.toString()
                       + ", m_oldServerProperty=" + ServerProperty().toString() + "]"},
        EventCase {"MarkedAsRead", maker<TextMessagesMarkedAsReadEngineEvent>(qint64(2)),
                   EngineEventType::TextMessagesMarkedAsRead,
                   "TextMessagesMarkedAsReadEngineEvent[]"}),
    [](const ::testing::TestParamInfo<EventCase> &info) { return std::string(info.param.label); });

// The accessors of a deleted event return the full record, not just its id. "hi" and 3 are the
// text and creation time given to the sample message.
TEST(EngineEventPayloadTest, ADeletedRecordIsCarriedWhole)
{
    const TextMessageSet messages = sampleMessages();
    const TextMessageDeletedEngineEvent event(messages.at(0));
    EXPECT_EQ(event.textMessage().text(), "hi");
    EXPECT_EQ(event.textMessage().createdUtcMillis(), 3);
    const AttachmentDownloadTaskDeletedEngineEvent taskEvent(downloadTask);
    EXPECT_EQ(taskEvent.deletedAttachmentDownloadTask().filePathName(), "/tmp/down");
}

} // namespace
