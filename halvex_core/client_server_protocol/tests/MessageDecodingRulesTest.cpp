/*
 * Checks decoding rules for individual message classes and for the whole message type table.
 * Bodies are built with bodyOf from typed entries and passed to fromArgs. A result is either a
 * message, possibly with fallback values, or the null form, and each outcome comes with a fixed
 * set of captured critical log lines. Covered cases include enumeration numbers outside their
 * table, wrongly typed or trailing entries, nested records, optional trailing entries, lenient
 * ping reports, and which types have error-response, decode and clone functions in the
 * MessageRegistry. Tests clear the captured log between cases, so each count covers only that
 * case.
 */
#include "framework/MessageRegistry.h"
#include "messages/attachments/AppendAttachmentChunkResponse.h"
#include "messages/attachments/AttachmentChunkRequest.h"
#include "messages/calls/AudioFrameEvent.h"
#include "messages/calls/CallEndedEvent.h"
#include "messages/connection/PingScoresResponse.h"
#include "messages/connection/PingTimesResponse.h"
#include "messages/permissions/SetPersonalGlobalPermissionsRequest.h"
#include "messages/permissions/SetPersonalRoomPermissionsRequest.h"
#include "messages/presence/PresenceStatusesRequest.h"
#include "messages/presence/TypingStateBroadcast.h"
#include "messages/screen_sharing/KeyFrameForScreenSharingRequiredEvent.h"
#include "messages/server_administration/SmtpServerOptionsChangedEvent.h"
#include "messages/sessions/UserIntercomSummariesResponse.h"
#include "messages/text_messages/SetIssueStatusRequest.h"
#include "messages/text_messages/SetMeetingDateTimeDurationRequest.h"
#include "messages/text_messages/SetTextMessagePriorityRequest.h"
#include "messages/text_messages/SetTextMessageTypeRequest.h"
#include "messages/text_messages/SetTextMessageUserReactionRequest.h"
#include "messages/users/UserPictureResponse.h"

#include "BodyOf.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <functional>

using namespace client_server_protocol;
using namespace persistent_data_entities;

namespace {

class MessageDecodingRulesTest : public test_support::LogCapturingTest
{
};

// A number outside an enumeration keeps the message valid: the enumeration
// logs and its fallback travels on.
TEST_F(MessageDecodingRulesTest, enumerationNumbersOutsideTheTableFallBack)
{
    // Each case decodes a body in a lambda and returns the enumeration's name. It then expects the
    // fallback name and one critical line with the given prefix.
    struct Case
    {
        const char *name;
        std::function<QString()> decodedName;
        const char *expectedName;
        const char *expectedLog;
    };
    const QList<Case> cases = {
        {"issue status 6",
         [] {
             // Status 6 is outside the issue status table, so decoding gives "Backlog" and logs
             // "Unexpected value:".
             return SetIssueStatusRequest::fromArgs(bodyOf(1, qint64(2), qint8(6)))
                 .issueStatus()
                 .name();
         },
         "Backlog", "Unexpected value:"},
        {"priority 9",
         [] {
             return SetTextMessagePriorityRequest::fromArgs(bodyOf(1, qint64(2), qint8(9)))
                 .textMessagePriority()
                 .name();
         },
         "Normal", "Unexpected value:"},
        {"text message type 1",
         [] {
             return SetTextMessageTypeRequest::fromArgs(bodyOf(1, qint64(2), qint16(1)))
                 .textMessageType()
                 .name();
         },
         "Regular", "Unexpected value:"},
        {"call end reason 7",
         [] {
             // Reason 7 is unknown and falls back to "Failed". That enumeration logs with its own
             // prefix.
             return CallEndedEvent::fromArgs(bodyOf(QByteArray("c"), qint8(7))).reason().name();
         },
         "Failed", "Unexpected CallEndReason value: "},
        {"chunk outcome 9",
         [] {
             // The outcome 9 sits in the fourth entry, after the ignored byte array, and falls
             // back to Ok.
             return AppendAttachmentChunkResponse::fromArgs(
                        bodyOf(1, QByteArray(), qint64(2), qint8(9)))
                 .appendError()
                 .name();
         },
         "Ok", "Unexpected value:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        logs().clear();
        EXPECT_EQ(c.decodedName(), QLatin1String(c.expectedName));
        EXPECT_EQ(criticalCountStartingWith(QLatin1String(c.expectedLog)), 1);
        // The message itself must still be accepted, so no "Wrong args:" line may appear.
        EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong args:")), 0);
    }
}

TEST_F(MessageDecodingRulesTest, namesOfUnknownNumbersAreTheNumber)
{
    // An unknown call end reason is named after its fallback, not after the number.
    EXPECT_EQ(CallEndReason::fromInt(9).name(), QStringLiteral("Failed"));
    // Cleared so that only the next conversion is counted: fromInt(9) yields Ok and exactly one
    // critical line.
    logs().clear();
    EXPECT_EQ(AppendAttachmentChunkError::fromInt(9), AppendAttachmentChunkError::Ok);
    EXPECT_EQ(criticalCount(), 1);

    // A picture status the server does not know, as a peer may build one.
    struct Case
    {
        const char *name;
        std::function<QString()> text;
        const char *expectedPart;
    };
    const QList<Case> cases = {
        {"picture status 9", [] { return UserPictureStatus(9).name(); }, "9"},
        {"picture response with status 9",
         [] { return UserPictureResponse(1, UserPictureStatus(9), 4, UserPicture()).toString(); },
         "displayName(m_status)=9, m_userId=4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        logs().clear();
        EXPECT_TRUE(c.text().contains(QLatin1String(c.expectedPart)));
        EXPECT_EQ(criticalCount(), 1);
        EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unexpected status: 9")), 1)
            << qPrintable(logs().dump());
    }
}

// Which bodies decode and which give the null form; each null form is
// announced by exactly one "Wrong args:" line.
TEST_F(MessageDecodingRulesTest, trailingAndNestedEntries)
{
    struct Case
    {
        const char *name;
        std::function<bool()> decodesToNull;
        bool expectNull;
    };
    // One byte longer than the 16 bytes a duration record evidently holds. The case below sees it
    // refused.
    const QByteArray seventeenBytes(17, '\x01');
    const QList<Case> cases = {
        {"chunk request without length",
         [] {
             // Without the trailing length entry the request is still valid. An Int64 in that
             // place makes it null, because the length is read as Int32, as the later test shows.
             return AttachmentChunkRequest::fromArgs(bodyOf(1, qint64(2), qint64(3))).isNull();
         },
         false},
        {"chunk request with an Int64 length",
         [] {
             return AttachmentChunkRequest::fromArgs(bodyOf(1, qint64(2), qint64(3), qint64(4)))
                 .isNull();
         },
         true},
        {"chunk outcome missing",
         [] {
             // The trailing outcome may be missing, but the byte array before it may not. Without
             // that entry the body is refused.
             return AppendAttachmentChunkResponse::fromArgs(bodyOf(1, QByteArray(), qint64(2)))
                 .isNull();
         },
         false},
        {"chunk response without its ignored entry",
         [] {
             return AppendAttachmentChunkResponse::fromArgs(bodyOf(1, qint64(2))).isNull();
         },
         true},
        {"typing with a Bool editing id",
         [] {
             // The optional editing id must be an Int64, so a Bool in its place gives the null
             // form.
             return TypingStateBroadcast::fromArgs(bodyOf(qint64(1), qint64(2), true, false))
                 .isNull();
         },
         true},
        {"meeting duration empty",
         [] {
             // A duration must be a well-formed record: both empty bytes and 17 bytes are refused.
             return SetMeetingDateTimeDurationRequest::fromArgs(bodyOf(1, qint64(2), QByteArray()))
                 .isNull();
         },
         true},
        {"meeting duration of 17 bytes",
         [&] {
             return SetMeetingDateTimeDurationRequest::fromArgs(
                        bodyOf(1, qint64(2), QByteArray(seventeenBytes)))
                 .isNull();
         },
         true},
        {"room permissions not an ArgList",
         [] {
             // A single zero byte is not a nested ArgList and is refused. The next case shows that
             // empty bytes are accepted as an empty permission set.
             return SetPersonalRoomPermissionsRequest::fromArgs(
                        bodyOf(1, qint64(5), qint64(9), QByteArray(1, '\0')))
                 .isNull();
         },
         true},
        {"room permissions empty",
         [] {
             return SetPersonalRoomPermissionsRequest::fromArgs(
                        bodyOf(1, qint64(5), qint64(9), QByteArray()))
                 .isNull();
         },
         false},
        {"options event with empty record",
         [] { return SmtpServerOptionsChangedEvent::fromArgs(bodyOf(QByteArray())).isNull(); }, false},
        {"options event with an Int32",
         [] { return SmtpServerOptionsChangedEvent::fromArgs(bodyOf(1)).isNull(); }, true},
        {"key frame event with an Int32 room",
         [] { return KeyFrameForScreenSharingRequiredEvent::fromArgs(bodyOf(1)).isNull(); },
         true},
        {"audio frame with an Int64 channel",
         [] {
             return AudioFrameEvent::fromArgs(bodyOf(qint64(1), qint64(2), QByteArray("a"))).isNull();
         },
         true},
        {"intercom summaries with a short second group",
         [] {
             // The first group is an id with four lists, but the second is an id with only three,
             // so the body is refused.
             return UserIntercomSummariesResponse::fromArgs(
                        bodyOf(1, qint64(7), QList<qint64>{}, QList<qint64>{}, QList<qint64>{}, QList<qint64>{}, qint64(8), QList<qint64>{}, QList<qint64>{}, QList<qint64>{}))
                 .isNull();
         },
         true},
        {"presence request with only its id",
         [] { return PresenceStatusesRequest::fromArgs(bodyOf(1)).isNull(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        logs().clear();
        EXPECT_EQ(c.decodesToNull(), c.expectNull);
        // A nested record's reader may name its own trouble first.
        EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong args:")), c.expectNull ? 1 : 0);
    }
}

// A bad duration logs its own "Wrong serializedForm.length()" line before the body's "Wrong args:"
// line. That makes two critical lines, in that order.
TEST_F(MessageDecodingRulesTest, aMalformedDurationIsNamedBeforeTheBody)
{
    SetMeetingDateTimeDurationRequest::fromArgs(bodyOf(1, qint64(2), QByteArray(17, 'x')));
    ASSERT_EQ(criticalCount(), 2);
    EXPECT_TRUE(logs()
                    .linesOfType(QtCriticalMsg)
                    .at(0)
                    .text.startsWith(QStringLiteral("Wrong serializedForm.length()")));
}

// These bodies fail inside an entry reader. The only critical line is the reader's quoted text,
// with no "Wrong args:" after it.
TEST_F(MessageDecodingRulesTest, someRequestsLogOnlyTheReadersText)
{
    struct Case
    {
        const char *name;
        std::function<bool()> decodesToNull;
        const char *expectedLog;
    };
    const QList<Case> cases = {
        {"presence request with an Int64",
         [] {
             return PresenceStatusesRequest::fromArgs(bodyOf(1, qint64(2))).isNull();
         },
         "\"Cannot read QVector<qint64> by index 1\""},
        {"reaction without its text",
         [] {
             return SetTextMessageUserReactionRequest::fromArgs(bodyOf(1, qint64(2))).isNull();
         },
         "\"Cannot read QString by index 2\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        logs().clear();
        EXPECT_TRUE(c.decodesToNull());
        ASSERT_EQ(criticalCount(), 1);
        // The whole text must match, including the quotes.
        EXPECT_EQ(logs().linesOfType(QtCriticalMsg).at(0).text, QLatin1String(c.expectedLog));
    }
}

TEST_F(MessageDecodingRulesTest, legacyGlobalPermissionsAreAccepted)
{
    // A nested list of two bare Bools is the legacy form of global permissions: the first maps to
    // private-room creation, the second to public-room creation.
    ArgList legacy;
    legacy.appendBool(true);
    legacy.appendBool(false);
    const auto request = SetPersonalGlobalPermissionsRequest::fromArgs(
        bodyOf(1, qint64(5), QByteArray(legacy.toByteArray())));
    ASSERT_FALSE(request.isNull());
    EXPECT_EQ(request.personalGlobalPermissions().canCreatePrivateRoom(), PermissionState::Granted);
    EXPECT_EQ(request.personalGlobalPermissions().canCreatePublicRoom(), PermissionState::Denied);
}

TEST_F(MessageDecodingRulesTest, optionalTrailingEntriesTravelOnlyWhenMeaningful)
{
    // An editing id of -1 is not written, so the body has three entries. Decoding restores -1 when
    // the fourth is absent.
    const ArgList newMessage = TypingStateBroadcast(1, 2, true, -1).toArgs();
    EXPECT_EQ(newMessage.count(), 3);
    EXPECT_EQ(TypingStateBroadcast::fromArgs(newMessage).editingTextMessageId(), -1);
    const ArgList edit = TypingStateBroadcast(1, 2, true, 55).toArgs();
    EXPECT_EQ(edit.count(), 4);
    EXPECT_EQ(TypingStateBroadcast::fromArgs(edit).editingTextMessageId(), 55);

    // A missing chunk length defaults to 1024000.
    EXPECT_EQ(AttachmentChunkRequest::fromArgs(bodyOf(1, qint64(2), qint64(3))).dataChunkLength(),
              1024000);
    // A huge requested length is carried as sent; its handler bounds it.
    EXPECT_EQ(AttachmentChunkRequest::fromArgs(bodyOf(1, qint64(2), qint64(3), qint32(0x7fffffff)))
                  .dataChunkLength(),
              0x7fffffff);

    // The second entry is ignored even when it holds a real error: the decoded error stays
    // NoError, and the missing outcome becomes Ok.
    const auto appended = AppendAttachmentChunkResponse::fromArgs(
        bodyOf(1, QByteArray(ResponseError(QStringLiteral("ignored")).toByteArray()), qint64(2)));
    EXPECT_EQ(appended.error().errorCode(), ResponseErrorCode::NoError);
    EXPECT_EQ(appended.appendError(), AppendAttachmentChunkError::Ok);
    const ArgList written
        = AppendAttachmentChunkResponse(4, 2, AppendAttachmentChunkError::WrongChunkOffsetError)
              .toArgs();
    // The encoder writes empty bytes in the ignored place and the outcome as qint8.
    // WrongChunkOffsetError appears as 3.
    EXPECT_EQ(written.toByteArray(), bodyOf(4, QByteArray(), qint64(2), qint8(3)).toByteArray());
}

// Ping reports are lenient after their fixed entries: odd pairs and ragged
// byte tails never fail them, and nothing is sized from the peer's claims.
TEST_F(MessageDecodingRulesTest, pingReportsToleratePartialData)
{
    const auto twoLists = PingTimesResponse::fromArgs(
        bodyOf(5, qint64(12), QList<qint16>{30, 31}, qint64(12), QList<qint16>{25}));
    // Two lists for the same user 12 are both kept. The multi-hash returns the later one first, so
    // the re-encoded body lists {25} before {30, 31}.
    EXPECT_EQ(twoLists.pingTimes().historiesByUserId().values(12),
              (QList<QList<qint16>> {{25}, {30, 31}}));
    EXPECT_EQ(twoLists.toArgs().toByteArray(),
              bodyOf(5, qint64(12), QList<qint16>{25}, qint64(12), QList<qint16>{30, 31}).toByteArray());

    // A user id with no list after it gets one empty history rather than failing.
    const auto unpaired = PingTimesResponse::fromArgs(bodyOf(5, qint64(12)));
    EXPECT_EQ(unpaired.pingTimes().historiesByUserId().values(12), (QList<QList<qint16>> {{}}));
    // A String where an id is expected is read as user 0, and the list after it is still kept.
    const auto mistyped = PingTimesResponse::fromArgs(bodyOf(5, QStringLiteral("x"), QList<qint16>{1}));
    EXPECT_EQ(mistyped.pingTimes().historiesByUserId().values(0), (QList<QList<qint16>> {{1}}));

    // Two 12-byte records are followed by a one-byte tail. The tail is dropped without failing the
    // message.
    QByteArray records = QByteArray::fromHex("0c00000000000000"
                                             "2800"
                                             "0300"
                                             "0d00000000000000"
                                             "ffff"
                                             "0000"
                                             "aa");
    const auto scores = PingScoresResponse::fromArgs(bodyOf(7, QByteArray(records)));
    ASSERT_FALSE(scores.isNull());
    ASSERT_EQ(scores.pingScores().size(), 2);
    EXPECT_EQ(scores.pingScores().value(12), PingScore(40, 3));
    EXPECT_EQ(scores.pingScores().value(13), PingScore(-1, 0));
    // An empty record block is a valid, empty score set. None of these ping bodies may log a
    // critical line.
    EXPECT_FALSE(PingScoresResponse::fromArgs(bodyOf(7, QByteArray())).isNull());
    EXPECT_EQ(criticalCount(), 0);
}

} // namespace

namespace {

// Exactly the 60 request types of the refusal list are answered by their own
// response type, carrying the refusal; every other type gets none.
TEST_F(MessageDecodingRulesTest, theWholeTableHasTypedRefusalsForTheListedRequestsOnly)
{
    using T = NetworkMessageType;
    // These types must have an error-response function in the registry, and no other type may.
    const QList<T::Value> typed = {
        T::HandshakeRequest, T::PingRequest, T::LoginRequest, T::SetUserSessionSettingsRequest,
        T::UpdateAttachmentStateRequest, T::InitConnectionRequest,
        T::SetAttachmentThumbnailRequest, T::SimulateServerCrashRequest, T::LogoutRequest,
        T::SetUserProfileFieldsRequest, T::SetUserAdminRoleRequest, T::SetUserPictureRequest,
        T::SetUserStatusRequest, T::CreatePublicRoomRequest, T::DeleteRoomRequest,
        T::RenamePublicRoomRequest, T::CreatePrivateRoomRequest, T::SetRoomArchivedRequest,
        T::RenameAttachmentRequest, T::DeleteAttachmentRequest, T::SetPublicRoomModeratorRequest,
        T::CreateTextMessageRequest, T::UpdateTextMessageRequest, T::DeleteTextMessageRequest,
        T::SetRoomPinnedRequest, T::StartCallRequest, T::EndCallRequest, T::AcceptCallRequest,
        T::SetVoIPDeviceTokenRequest, T::AddUserToPublicRoomRequest,
        T::RemoveUserFromPublicRoomRequest, T::SendNudgeRequest,
        T::SetTextMessagesReadTimestampsRequest, T::SetPushNotificationEncryptionKeyRequest,
        T::SetBasicGlobalPermissionsRequest, T::SetRoomNotificationsMutedRequest,
        T::SendScreenVideoFrameRequest, T::SendInviteRequest, T::AcceptInviteRequest,
        T::DeclineInviteRequest, T::DeleteServerCrashReportsRequest,
        T::SetRemoteControlEnabledRequest, T::SetIssueAssigneesRequest,
        T::SetAttachmentFileChecksumRequest, T::SetIdleStateRequest, T::SetPresenceStatusRequest,
        T::SetUserIntercomSummaryRequest, T::SetTextMessageUserReactionRequest,
        T::SetTextMessageTypeRequest, T::SetTextMessagePriorityRequest, T::SetIssueTypeRequest,
        T::SetIssueStatusRequest, T::SetMeetingDateTimeDurationRequest,
        T::DeleteUserSessionRequest, T::SetBasicPublicRoomPermissionsRequest,
        T::SetSpecificRoomPermissionsRequest, T::SetPersonalGlobalPermissionsRequest,
        T::SetPersonalRoomPermissionsRequest, T::SetBasicPrivateRoomPermissionsRequest,
        T::AddUserToPublicRoomsRequest};
    ASSERT_EQ(typed.size(), 60);
    const MessageRegistry &registry = MessageRegistry::instance();
    const ResponseError refusal(QStringLiteral("denied"));
    // Walks every type in the table, so any new type without a matching entry here fails the test.
    for (T type : T::allValues()) {
        const auto create = registry.errorResponseFunction(type);
        const bool isTyped = typed.contains(T::Value(type.toInt16()));
        ASSERT_EQ(bool(create), isTyped) << qPrintable(type.name());
        if (!isTyped)
            continue;
        // Each function builds the response with the given request id and error.
        const auto response = create(5, refusal);
        ASSERT_TRUE(response) << qPrintable(type.name());
        EXPECT_EQ(response->requestId(), 5);
        EXPECT_EQ(response->error().errorText(), "denied") << qPrintable(type.name());
    }
}

// Refused requests of these types are answered by their own response type;
// the others by the server error event.
TEST_F(MessageDecodingRulesTest, onlyTheListedRequestsHaveTypedRefusals)
{
    using T = NetworkMessageType;
    // Each listed request must get an error response whose type number is one above the request's
    // own type.
    const QList<T::Value> typed = {T::UpdateAttachmentStateRequest,
                                   T::SetAttachmentThumbnailRequest,
                                   T::SetUserPictureRequest,
                                   T::CreateTextMessageRequest,
                                   T::UpdateTextMessageRequest,
                                   T::EndCallRequest,
                                   T::AcceptCallRequest,
                                   T::SetVoIPDeviceTokenRequest,
                                   T::SetPushNotificationEncryptionKeyRequest,
                                   T::SendScreenVideoFrameRequest,
                                   T::SendInviteRequest,
                                   T::AcceptInviteRequest,
                                   T::DeclineInviteRequest,
                                   T::DeleteServerCrashReportsRequest,
                                   T::SetRemoteControlEnabledRequest,
                                   T::SetAttachmentFileChecksumRequest,
                                   T::SetUserIntercomSummaryRequest,
                                   T::SetTextMessageUserReactionRequest,
                                   T::SetTextMessageTypeRequest,
                                   T::SetTextMessagePriorityRequest,
                                   T::SetIssueTypeRequest,
                                   T::SetIssueStatusRequest,
                                   T::SetMeetingDateTimeDurationRequest,
                                   T::DeleteUserSessionRequest,
                                   T::SetSpecificRoomPermissionsRequest,
                                   T::SetPersonalGlobalPermissionsRequest,
                                   T::SetPersonalRoomPermissionsRequest};
    // These requests must have no error-response function.
    const QList<T::Value> untyped = {T::KeyFrameForScreenSharingRequiredRequest,
                                     T::AttachmentChunkRequest,
                                     T::AppendAttachmentChunkRequest,
                                     T::AttachmentThumbnailRequest,
                                     T::ServerCrashReportsRequest,
                                     T::ForceUserToChangeItsPasswordRequest,
                                     T::DirectoryServerOptionsRequest,
                                     T::SetDirectoryServerOptionsRequest,
                                     T::SendTestEmailRequest,
                                     T::SearchUserRequest,
                                     T::UserSessionInfosRequest,
                                     T::PresenceStatusesRequest,
                                     T::AttachmentFileInfoRequest,
                                     T::TransmitSvcVideoFrameRequest};
    const MessageRegistry &registry = MessageRegistry::instance();
    for (T::Value type : typed) {
        const auto create = registry.errorResponseFunction(type);
        ASSERT_TRUE(create) << qPrintable(T(type).name());
        EXPECT_EQ(create(5, ResponseError())->type().toInt16(), type + 1);
    }
    for (T::Value type : untyped)
        EXPECT_FALSE(registry.errorResponseFunction(type)) << qPrintable(T(type).name());
}

} // namespace

namespace {

// Walks the whole type table: every type decodes and copies except the ones
// that have no class, those the server only builds and sends, and the ones
// that are copied but never decoded.
TEST_F(MessageDecodingRulesTest, typeTableDecodeAndCopyExceptions)
{
    using T = NetworkMessageType;
    // The compressed-body mark is in the type table but has no class, so it can be neither decoded
    // nor cloned.
    const QList<T::Value> withoutClass = {T::Unknown, T::SetTextMessageReadTimestampsRequest,
                                          T::SetTextMessageReadTimestampsResponse,
                                          T::NetworkMessageWithCompressedArgsDataMark};
    const QList<T::Value> builtOnlyByTheServer = {
        T::TextMessagesInRoomRequest, T::TextMessagesInRoomResponse};
    const MessageRegistry &registry = MessageRegistry::instance();
    for (T type : T::allValues()) {
        const T::Value value = T::Value(type.toInt16());
        const bool neither = withoutClass.contains(value) || builtOnlyByTheServer.contains(value);
        // These two responses can be cloned but never decoded.
        const bool copiedOnly = value == T::UpdateAttachmentStateResponse
                                || value == T::SimulateServerCrashResponse;
        // A decode function exists exactly when the type has a class, is not built only by the
        // server, and is not one of the copy-only pair.
        EXPECT_EQ(bool(registry.decodeFunction(type)), !neither && !copiedOnly)
                << qPrintable(type.name());
        // Cloning is available for every type with a class that is not built only by the server.
        EXPECT_EQ(bool(registry.cloneFunction(type)), !neither) << qPrintable(type.name());
    }
}

} // namespace
