/*
 * Tests decoding of messages whose bodies hold nested records, counted entries or trailing
 * optional ids, with bodies built from the body_entries helpers. The table test records for each
 * body whether it decodes or gives the null form, and how many "Wrong args:" lines that leaves.
 * The other tests check that ids come out sorted and repeats are dropped, that text forms hide
 * device secrets, and that UserPictureResponse checks its status byte only after the picture
 * reads.
 */
#include "messages/attachments/AttachmentIdToLastModifiedResponse.h"
#include "messages/attachments/AttachmentSummaryChecksumsResponse.h"
#include "messages/calls/SvcVideoFrameEvent.h"
#include "messages/calls/TransmitSvcVideoFrameRequest.h"
#include "messages/presence/PresenceStatusChangedEvent.h"
#include "messages/presence/PresenceStatusesResponse.h"
#include "messages/rooms/CreatePrivateRoomResponse.h"
#include "messages/rooms/CreatePublicRoomResponse.h"
#include "messages/rooms/UsersToRoomsChartResponse.h"
#include "messages/sessions/DeleteUserSessionRequest.h"
#include "messages/sessions/SetPushNotificationEncryptionKeyRequest.h"
#include "messages/sessions/SetVoIPDeviceTokenRequest.h"
#include "messages/sessions/UserSessionInfosRequest.h"
#include "messages/text_messages/TextMessageCreatedEvent.h"
#include "messages/users/UserPictureResponse.h"
#include "messages/users/UserPicturesChecksumResponse.h"
#include "messages/users/UserThumbnailsResponse.h"
#include "messages/users/UsersByUserIdsResponse.h"
#include "records/UserSerializer.h"

#include "BodyEntries.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <functional>

using namespace client_server_protocol;
using namespace persistent_data_entities;
using namespace body_entries;

namespace {

// A serialized user picture with id 4, the bytes "png", empty properties and timestamps 10 and 20,
// used as a nested record.
QByteArray pictureBytes()
{
    return body({i64(4), bytes("png"), bytes({}), i64(10), i64(20)}).toByteArray();
}

class SecondHalfRecordMessagesTest : public test_support::LogCapturingTest
{
};

// Which bodies decode and which give the null form after one "Wrong args:"
// line; nested readers may name their own trouble first.
TEST_F(SecondHalfRecordMessagesTest, nestedRecordsAndCountedEntries)
{
    struct Case
    {
        const char *name;
        std::function<bool()> decodesToNull;
        bool expectNull;
    };
    // A serialized frame whose count entry announces more layers than the layer entries that
    // follow.
    const QByteArray moreLayersThanSent = body({i32(1), flag(true), i32(5), size(QSize(4, 4)),
                                                i32(0), bytes("l"), size(QSize(4, 4))})
                                              .toByteArray();
    // A thumbnail count larger than the pairs that follow gives null, even at 0x7fffffff, while a
    // count of 0 ignores the pair after it. Empty frame bytes are the null frame inside a message
    // that decodes. A private room response decodes without its id, but a public one does not.
    const QList<Case> cases = {
        {"thumbnails announcing two, holding one",
         [] {
             return UserThumbnailsResponse::fromArgs(body({i32(1), i32(2), i64(5), bytes("A")}))
                 .isNull();
         },
         true},
        {"thumbnails announcing two billion, holding one",
         [] {
             return UserThumbnailsResponse::fromArgs(
                        body({i32(1), i32(0x7fffffff), i64(5), bytes("A")}))
                 .isNull();
         },
         true},
        {"thumbnails counting none, followed by more",
         [] {
             return UserThumbnailsResponse::fromArgs(body({i32(1), i32(0), i64(5), bytes("A")}))
                 .isNull();
         },
         false},
        {"video frame with more layers announced than sent",
         [&] {
             return TransmitSvcVideoFrameRequest::fromArgs(
                        body({i32(1), bytes(moreLayersThanSent)}))
                 .isNull();
         },
         true},
        {"video frame event with bytes that are no list",
         [] {
             return SvcVideoFrameEvent::fromArgs(body({i64(1), i64(2), bytes(QByteArray(1, '\0'))}))
                 .isNull();
         },
         true},
        {"video frame empty: the null frame",
         [] {
             return TransmitSvcVideoFrameRequest::fromArgs(body({i32(1), bytes({})})).isNull();
         },
         false},
        {"id map of 12 bytes",
         [] {
             return AttachmentIdToLastModifiedResponse::fromArgs(
                        body({i32(1), i64(2), i64(3), i64(4), bytes(QByteArray(12, '\1'))}))
                 .isNull();
         },
         true},
        {"private room without its id",
         [] {
             return CreatePrivateRoomResponse::fromArgs(body({i32(1), bytes({})})).isNull();
         },
         false},
        {"public room without its id",
         [] {
             return CreatePublicRoomResponse::fromArgs(body({i32(1), bytes({})})).isNull();
         },
         true},
        {"picture checksums from an older server",
         [] {
             return UserPicturesChecksumResponse::fromArgs(body({i32(1), bytes("c")})).isNull();
         },
         false},
        {"text message event with an empty message",
         [] { return TextMessageCreatedEvent::fromArgs(body({bytes({})})).isNull(); }, false},
        {"text message event with bytes that are no list",
         [] {
             return TextMessageCreatedEvent::fromArgs(body({bytes(QByteArray(1, '\0'))})).isNull();
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so the count below covers only this decode.
        logs().clear();
        EXPECT_EQ(c.decodesToNull(), c.expectNull);
        // Nested readers may log their own lines first; only lines starting "Wrong args:" count
        // here.
        EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong args:")), c.expectNull ? 1 : 0);
    }
}

TEST_F(SecondHalfRecordMessagesTest, trailingIdsAndNullRecordsTravelAsTheyWere)
{
    const auto privateRoom
        = CreatePrivateRoomResponse::fromArgs(body({i32(1), bytes({}), bytes("x")}));
    EXPECT_EQ(privateRoom.createdRoomId(), -1);
    EXPECT_EQ(criticalCount(), 0);
    // A refused response still writes three entries.
    EXPECT_EQ(CreatePrivateRoomResponse(3, ResponseError(QStringLiteral("no"))).toArgs().count(),
              3);

    // Empty chart bytes give a null chart inside a response that is not null, and encoding writes
    // the same empty bytes back.
    const auto chart = UsersToRoomsChartResponse::fromArgs(body({i32(1), bytes({})}));
    ASSERT_FALSE(chart.isNull());
    EXPECT_TRUE(chart.chart().isNull());
    EXPECT_EQ(chart.toArgs().toByteArray(), body({i32(1), bytes({})}).toByteArray());

    const auto thumbnails = UserThumbnailsResponse::fromArgs(
        body({i32(1), i32(2), i64(5), bytes("A"), i64(5), bytes("B")}));
    EXPECT_EQ(thumbnails.userThumbnails(), (QMap<qint64, QByteArray> {{5, "B"}}));
}

// A peer's user list becomes a set: sorted by id, a repeated id kept once.
TEST_F(SecondHalfRecordMessagesTest, usersByIdsArriveAsASet)
{
    const auto user = [](qint64 id, const QString &name) {
        return User(id, name, QString(), UserStatus::fromInt(1), false, UserProperties(), 1, 2);
    };
    const QList<User> sent = {user(7, "first"), user(3, "three"), user(7, "again")};
    const auto response = UsersByUserIdsResponse::fromArgs(
        body({i32(5), bytes(client_server_protocol::UserSerializer::toByteArray(sent))}));
    ASSERT_FALSE(response.isNull());
    ASSERT_EQ(response.users().size(), 2);
    EXPECT_EQ(response.users().at(0).userId(), 3);
    EXPECT_EQ(response.users().at(1).userId(), 7);
    EXPECT_EQ(response.toString(),
              "UsersByUserIdsResponse[requestId()=5, error()=ResponseError[m_errorCode.name()="
              "NoError, m_errorText=], m_users=UserSet[3, 7]]");
    EXPECT_EQ(criticalCount(), 0);

    // Bytes that do not read as a user list make the whole response null.
    EXPECT_TRUE(UsersByUserIdsResponse::fromArgs(body({i32(5), bytes("junk")})).isNull());
}

// The status byte is checked only when the rest of the body reads.
TEST_F(SecondHalfRecordMessagesTest, pictureStatusIsCheckedAfterThePicture)
{
    // Status 7 is unknown: it logs one "Unexpected statusValue:" line and falls back to
    // StatusNotModified, and the message still decodes.
    const auto decoded
        = UserPictureResponse::fromArgs(body({i32(1), i8(7), i64(4), bytes(pictureBytes())}));
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.status(), UserPictureResponse::Status::StatusNotModified);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unexpected statusValue:")), 1);

    logs().clear();
    // The picture bytes do not read here, so the message is null before its status is looked at,
    // and no status line is logged.
    EXPECT_TRUE(
        UserPictureResponse::fromArgs(body({i32(1), i8(7), i64(4), bytes(QByteArray(1, '\0'))}))
            .isNull());
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unexpected statusValue:")), 0);
    EXPECT_EQ(UserPictureResponse().status(), UserPictureResponse::Status::StatusNotModified);
}

TEST_F(SecondHalfRecordMessagesTest, presenceMapsAreRawRecordsInIdOrder)
{
    // Inserted as 7 then 3, and the text form lists them in id order, 3 first.
    const PresenceStatusesResponse response(
        12, PresenceStatusMap {{7, PresenceStatus::Away}, {3, PresenceStatus::Available}});
    QByteArray map;
    ASSERT_TRUE(response.toArgs().getByteArray(1, &map));
    EXPECT_EQ(map.size(), 18);
    EXPECT_EQ(response.toString(),
              QStringLiteral("PresenceStatusesResponse[m_requestId=12, m_error=ResponseError["
                             "m_errorCode.name()=NoError, m_errorText=], m_onlineStatuses={"
                             "3:Available, 7:Away}]"));

    // Cut to 13 of the 18 bytes, the map keeps only the one entry that is whole.
    const auto oneUser = PresenceStatusChangedEvent::fromArgs(body({bytes(map.left(13))}));
    EXPECT_EQ(oneUser.presenceStatuses().size(), 1);
    EXPECT_EQ(PresenceStatusChangedEvent().toString(),
              QStringLiteral("PresenceStatusChangedEvent[Null]"));
}

TEST_F(SecondHalfRecordMessagesTest, textFormsOfSessionsAndChecksums)
{
    // A null request prints isNull()=true, while hash and checksum bytes print as lowercase hex,
    // with the map in room id order.
    const QList<std::pair<QString, QString>> cases = {
        {UserSessionInfosRequest().toString(),
         "UserSessionInfosRequest[isNull()=true, requestId()=0, m_userId=0]"},
        {DeleteUserSessionRequest::fromArgs(body({i32(2), bytes("\xab\x01")})).toString(),
         "DeleteUserSessionRequest[requestId()=2, userSessionIdHash=ab01]"},
        {AttachmentSummaryChecksumsResponse(4, {{5, "\x0f"}, {2, "\xa0"}}).toString(),
         "AttachmentSummaryChecksumsResponse[m_requestId=4, m_error=ResponseError["
         "m_errorCode.name()=NoError, m_errorText=], m_roomIdToChecksumMap{2:a0, 5:0f}]"},
    };
    for (const auto &[actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

TEST_F(SecondHalfRecordMessagesTest, deviceSecretsShowOnlyTheirSize)
{
    const QString token = QStringLiteral("voip-token-secret");
    // The 17-character token must show only as its length, never as its text.
    const QString tokenText = SetVoIPDeviceTokenRequest::fromArgs(body({i32(1),
                                                                        [&](ArgList &a) {
                                                                            a.appendString(token);
                                                                        }}))
                                  .toString();
    EXPECT_FALSE(tokenText.contains(token));
    EXPECT_TRUE(tokenText.contains(QStringLiteral("m_voIPDeviceToken.length()=17")));

    // The 32-byte key must show only as its size, never as hex.
    const QByteArray key(32, 'K');
    const QString keyText
        = SetPushNotificationEncryptionKeyRequest::fromArgs(body({i32(1), bytes(key)})).toString();
    EXPECT_TRUE(keyText.contains(QStringLiteral("m_encryptionKey.size()=32")));
    EXPECT_FALSE(keyText.contains(QString::fromLatin1(key.toHex())));
}

TEST_F(SecondHalfRecordMessagesTest, aSessionDeletionLogsOnlyTheReadersText)
{
    // The body lacks the bytes entry at index 1, so the message is null and the only critical line
    // is the reader's own quoted text, with no "Wrong args:" line.
    EXPECT_TRUE(DeleteUserSessionRequest::fromArgs(body({i32(1)})).isNull());
    ASSERT_EQ(criticalCount(), 1);
    EXPECT_EQ(logs().linesOfType(QtCriticalMsg).at(0).text,
              QStringLiteral("\"Cannot read QByteArray by index 1\""));
}

} // namespace
