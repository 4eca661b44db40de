/*
 * Checks messages that carry nested records, counted entries, sets and maps. It covers which
 * malformed bodies decode to the null form with exactly one "Wrong args:" line, and which odd
 * bodies still decode. It also checks how sets sort and drop repeats, how checksums, statuses and
 * presence maps print, and that device secrets show only as sizes. Bodies are built with bodyOf.
 * Critical log lines are captured and counted after each decode, clearing the log between cases
 * where needed.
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

#include "BodyOf.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <functional>

using namespace client_server_protocol;
using namespace persistent_data_entities;

namespace {

// An Int64, two byte arrays and two Int64 values, serialized to bytes so they can travel as one
// nested field of a picture response.
QByteArray pictureBytes()
{
    return bodyOf(qint64(4), QByteArray("png"), QByteArray(), qint64(10), qint64(20)).toByteArray();
}

class RecordCarryingMessagesTest : public test_support::LogCapturingTest
{
};

// Which bodies decode and which give the null form after one "Wrong args:"
// line; nested readers may name their own trouble first.
TEST_F(RecordCarryingMessagesTest, nestedRecordsAndCountedEntries)
{
    // The decode sits in a lambda so that it runs only after the log is cleared. Each case's lines
    // are therefore counted alone.
    struct Case
    {
        const char *name;
        std::function<bool()> decodesToNull;
        bool expectNull;
    };
    // The third field announces five layers, but the fields of only one layer follow.
    const QByteArray moreLayersThanSent = bodyOf(1, true, 5, QSize(4, 4), 0, QByteArray("l"), QSize(4, 4))
                                              .toByteArray();
    // A count larger than the entries present makes the result null, even at 0x7fffffff. A count
    // of 0 followed by extra fields still decodes, because the extra fields are not read. An empty
    // blob decodes, while one zero byte does not.
    const QList<Case> cases = {
        {"thumbnails announcing two, holding one",
         [] {
             return UserThumbnailsResponse::fromArgs(bodyOf(1, 2, qint64(5), QByteArray("A")))
                 .isNull();
         },
         true},
        {"thumbnails announcing two billion, holding one",
         [] {
             return UserThumbnailsResponse::fromArgs(
                        bodyOf(1, qint32(0x7fffffff), qint64(5), QByteArray("A")))
                 .isNull();
         },
         true},
        {"thumbnails counting none, followed by more",
         [] {
             return UserThumbnailsResponse::fromArgs(bodyOf(1, 0, qint64(5), QByteArray("A")))
                 .isNull();
         },
         false},
        {"video frame with more layers announced than sent",
         [&] {
             return TransmitSvcVideoFrameRequest::fromArgs(
                        bodyOf(1, QByteArray(moreLayersThanSent)))
                 .isNull();
         },
         true},
        {"video frame event with bytes that are no list",
         [] {
             return SvcVideoFrameEvent::fromArgs(bodyOf(qint64(1), qint64(2), QByteArray(1, '\0')))
                 .isNull();
         },
         true},
        {"video frame empty: the null frame",
         [] {
             return TransmitSvcVideoFrameRequest::fromArgs(bodyOf(1, QByteArray())).isNull();
         },
         false},
        {"id map of 12 bytes",
         [] {
             return AttachmentIdToLastModifiedResponse::fromArgs(
                        bodyOf(1, qint64(2), qint64(3), qint64(4), QByteArray(12, '\1')))
                 .isNull();
         },
         true},
        {"private room without its id",
         [] {
             return CreatePrivateRoomResponse::fromArgs(bodyOf(1, QByteArray())).isNull();
         },
         false},
        {"public room without its id",
         [] {
             return CreatePublicRoomResponse::fromArgs(bodyOf(1, QByteArray())).isNull();
         },
         true},
        {"picture checksums from an older server",
         [] {
             return UserPicturesChecksumResponse::fromArgs(bodyOf(1, QByteArray("c"))).isNull();
         },
         false},
        {"text message event with an empty message",
         [] { return TextMessageCreatedEvent::fromArgs(bodyOf(QByteArray())).isNull(); }, false},
        {"text message event with bytes that are no list",
         [] {
             return TextMessageCreatedEvent::fromArgs(bodyOf(QByteArray(1, '\0'))).isNull();
         },
         true},
    };
    // A null result must come with exactly one "Wrong args:" line; a decoded one with none.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        logs().clear();
        EXPECT_EQ(c.decodesToNull(), c.expectNull);
        EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong args:")), c.expectNull ? 1 : 0);
    }
}

TEST_F(RecordCarryingMessagesTest, trailingIdsAndNullRecordsTravelAsTheyWere)
{
    // With "x" as the third field, the room id stays -1 and nothing is logged.
    const auto privateRoom
        = CreatePrivateRoomResponse::fromArgs(bodyOf(1, QByteArray(), QByteArray("x")));
    EXPECT_EQ(privateRoom.createdRoomId(), -1);
    EXPECT_EQ(criticalCount(), 0);
    // A response carrying an error writes three args.
    EXPECT_EQ(CreatePrivateRoomResponse(3, ResponseError(QStringLiteral("no"))).toArgs().count(),
              3);

    // An empty chart blob gives a non-null response holding a null chart. Writing it back
    // reproduces the same empty blob, byte for byte.
    const auto chart = UsersToRoomsChartResponse::fromArgs(bodyOf(1, QByteArray()));
    ASSERT_FALSE(chart.isNull());
    EXPECT_TRUE(chart.chart().isNull());
    EXPECT_EQ(chart.toArgs().toByteArray(), bodyOf(1, QByteArray()).toByteArray());

    // Two entries under id 5: the map keeps only the later one, "B".
    const auto thumbnails = UserThumbnailsResponse::fromArgs(
        bodyOf(1, 2, qint64(5), QByteArray("A"), qint64(5), QByteArray("B")));
    EXPECT_EQ(thumbnails.userThumbnails(), (QMap<qint64, QByteArray> {{5, "B"}}));
}

// A peer's user list becomes a set: sorted by id, a repeated id kept once.
TEST_F(RecordCarryingMessagesTest, usersByIdsArriveAsASet)
{
    const auto user = [](qint64 id, const QString &name) {
        return User(id, name, QString(), UserStatus::fromInt(1), false, UserProperties(), 1, 2);
    };
    // Id 7 is sent twice and 3 comes second. The result holds 3 then 7, with one entry for 7.
    const QList<User> sent = {user(7, "first"), user(3, "three"), user(7, "again")};
    const auto response = UsersByUserIdsResponse::fromArgs(
        bodyOf(5, QByteArray(client_server_protocol::UserSerializer::toByteArray(sent))));
    ASSERT_FALSE(response.isNull());
    ASSERT_EQ(response.users().size(), 2);
    EXPECT_EQ(response.users().at(0).userId(), 3);
    EXPECT_EQ(response.users().at(1).userId(), 7);
    EXPECT_EQ(response.toString(),
              "UsersByUserIdsResponse[requestId()=5, error()=ResponseError[m_errorCode.name()="
              "NoError, m_errorText=], m_users=UserSet[3, 7]]");
    EXPECT_EQ(criticalCount(), 0);

    // Bytes that do not read as a user list make the whole response null.
    EXPECT_TRUE(UsersByUserIdsResponse::fromArgs(bodyOf(5, QByteArray("junk"))).isNull());
}

// The status byte is checked only when the rest of the body reads.
TEST_F(RecordCarryingMessagesTest, pictureStatusIsCheckedAfterThePicture)
{
    // Status 7 is not a known status. It reads as StatusNotModified with one log line, and the
    // response stays non-null.
    const auto decoded
        = UserPictureResponse::fromArgs(bodyOf(1, qint8(7), qint64(4), QByteArray(pictureBytes())));
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.status(), UserPictureResponse::Status::StatusNotModified);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unexpected statusValue:")), 1);

    logs().clear();
    // Here the picture bytes fail first, so the response is null and the status is never checked,
    // which means no status line is logged.
    EXPECT_TRUE(
        UserPictureResponse::fromArgs(bodyOf(1, qint8(7), qint64(4), QByteArray(1, '\0')))
            .isNull());
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unexpected statusValue:")), 0);
    // A default-constructed response reports StatusNotModified too.
    EXPECT_EQ(UserPictureResponse().status(), UserPictureResponse::Status::StatusNotModified);
}

TEST_F(RecordCarryingMessagesTest, presenceMapsAreRawRecordsInIdOrder)
{
    const PresenceStatusesResponse response(
        12, PresenceStatusMap {{7, PresenceStatus::Away}, {3, PresenceStatus::Available}});
    QByteArray map;
    ASSERT_TRUE(response.toArgs().getByteArray(1, &map));
    // Two statuses serialize to 18 bytes. The first 13 of them still decode, to a map of one user.
    EXPECT_EQ(map.size(), 18);
    // Inserted 7 then 3, but printed in id order: 3 first.
    EXPECT_EQ(response.toString(),
              QStringLiteral("PresenceStatusesResponse[m_requestId=12, m_error=ResponseError["
                             "m_errorCode.name()=NoError, m_errorText=], m_onlineStatuses={"
                             "3:Available, 7:Away}]"));

    const auto oneUser = PresenceStatusChangedEvent::fromArgs(bodyOf(QByteArray(map.left(13))));
    EXPECT_EQ(oneUser.presenceStatuses().size(), 1);
    EXPECT_EQ(PresenceStatusChangedEvent().toString(),
              QStringLiteral("PresenceStatusChangedEvent[Null]"));
}

TEST_F(RecordCarryingMessagesTest, textFormsOfSessionsAndChecksums)
{
    // The hash and the checksums print as hex. The checksum map is sorted by room id and has no
    // "=" after its field name.
    const QList<std::pair<QString, QString>> cases = {
        {UserSessionInfosRequest().toString(),
         "UserSessionInfosRequest[isNull()=true, requestId()=0, m_userId=0]"},
        {DeleteUserSessionRequest::fromArgs(bodyOf(2, QByteArray("\xab\x01"))).toString(),
         "DeleteUserSessionRequest[requestId()=2, userSessionIdHash=ab01]"},
        {AttachmentSummaryChecksumsResponse(4, {{5, "\x0f"}, {2, "\xa0"}}).toString(),
         "AttachmentSummaryChecksumsResponse[m_requestId=4, m_error=ResponseError["
         "m_errorCode.name()=NoError, m_errorText=], m_roomIdToChecksumMap{2:a0, 5:0f}]"},
    };
    for (const auto &[actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

TEST_F(RecordCarryingMessagesTest, deviceSecretsShowOnlyTheirSize)
{
    // 17 characters long, so the text must show "length()=17" and never the token itself.
    const QString token = QStringLiteral("voip-token-secret");
    const QString tokenText = SetVoIPDeviceTokenRequest::fromArgs(bodyOf(1, QString(token)))
                                  .toString();
    EXPECT_FALSE(tokenText.contains(token));
    EXPECT_TRUE(tokenText.contains(QStringLiteral("m_voIPDeviceToken.length()=17")));

    const QByteArray key(32, 'K');
    const QString keyText
        = SetPushNotificationEncryptionKeyRequest::fromArgs(bodyOf(1, QByteArray(key))).toString();
    EXPECT_TRUE(keyText.contains(QStringLiteral("m_encryptionKey.size()=32")));
    EXPECT_FALSE(keyText.contains(QString::fromLatin1(key.toHex())));
}

TEST_F(RecordCarryingMessagesTest, aSessionDeletionLogsOnlyTheReadersText)
{
    // A body holding only the request id. The reader's own quoted text is the single critical
    // line, and no "Wrong args:" line follows it here.
    EXPECT_TRUE(DeleteUserSessionRequest::fromArgs(bodyOf(1)).isNull());
    ASSERT_EQ(criticalCount(), 1);
    EXPECT_EQ(logs().linesOfType(QtCriticalMsg).at(0).text,
              QStringLiteral("\"Cannot read QByteArray by index 1\""));
}

} // namespace
