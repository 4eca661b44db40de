/*
 * Pins the exact toString texts of a range of protocol messages, and checks that passwords, tokens
 * and opaque byte payloads appear only as a length or size. That holds both in toString and in the
 * log lines written when a body fails to decode. Each test builds (actual, expected) pairs up
 * front and compares them in one loop. The fixture captures log output, so the second test can
 * dump what a failed fromArgs logged and search it.
 */
#include "messages/attachments/SetAttachmentThumbnailRequest.h"
#include "messages/calls/CallEndedEvent.h"
#include "messages/connection/PingScoresResponse.h"
#include "messages/permissions/SetPersonalRoomPermissionsRequest.h"
#include "messages/rooms/InviteAcceptedEvent.h"
#include "messages/screen_sharing/KeyFrameForScreenSharingRequiredEvent.h"
#include "messages/screen_sharing/NotifyScreenSharingFinishedCommand.h"
#include "messages/screen_sharing/RemoteUserInputEvent.h"
#include "messages/screen_sharing/SetRemoteControlEnabledRequest.h"
#include "messages/server_administration/ForceUserToChangeItsPasswordResponse.h"
#include "messages/server_administration/SendTestEmailResponse.h"
#include "messages/sessions/RenewWebApiAccessTokenResponse.h"
#include "messages/sessions/UserIntercomSummariesResponse.h"
#include "messages/text_messages/SetIssueTypeRequest.h"
#include "messages/text_messages/SetTextMessageUserReactionRequest.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

using namespace client_server_protocol;
using namespace persistent_data_entities;

namespace {

// Text of a default ResponseError, spliced into the expected text of each response that carries no
// error.
const QString noError = QStringLiteral("ResponseError[m_errorCode.name()=NoError, m_errorText=]");

class MessageTextFormsTest : public test_support::LogCapturingTest
{
};

// The texts that differ from the common field list: other null flags,
// absent request ids, value formats of their own.
TEST_F(MessageTextFormsTest, textFormsAsLogReadersKnowThem)
{
    // One entry keyed 12 is enough to pin the map form, which prints as key=value:
    // "12=PingScore[...]".
    QMultiMap<qint64, PingScore> scores;
    scores.insert(12, PingScore(40, 3));
    // Body of request id 1, then 5, then 9, then an empty permission blob. The text prints
    // m_roomId=9 before m_userId=5, so the printed order is not the order of the body.
    const ArgList roomFirst = [] {
        ArgList args;
        args.appendInt32(1);
        args.appendInt64(5);
        args.appendInt64(9);
        args.appendByteArray(QByteArray());
        return args;
    }();
    // Request id 3, text message id 4 and the reaction text, which the text form prints under its
    // m_ field names.
    const ArgList reactionArgs = [] {
        ArgList args;
        args.appendInt32(3);
        args.appendInt64(4);
        args.appendString(QStringLiteral(":)"));
        return args;
    }();
    // The texts mark the null state in three ways: an isNull() field, a bare "[Null]", or not at
    // all. Request ids print either as requestId() or as m_requestId. Defaults also show: a room
    // id of -1, an attachment id of 0.
    const QList<std::pair<QString, QString>> cases = {
        {SetRemoteControlEnabledRequest().toString(),
         "SetRemoteControlEnabledRequest[isNull()=true, requestId()=0, m_roomId=-1, "
         "m_enabledUserIds=[]]"},
        {KeyFrameForScreenSharingRequiredEvent(7).toString(),
         "KeyFrameForScreenSharingRequiredEvent[isNull()=false, m_roomId=7]"},
        {NotifyScreenSharingFinishedCommand().toString(),
         "NotifyScreenSharingFinishedCommand[Null]"},
        {CallEndedEvent(QByteArray::fromHex("a1b2"), CallEndReason::Declined).toString(),
         "CallEndedEvent[m_callId=a1b2, m_reason=Declined]"},
        {PingScoresResponse(7, scores).toString(),
         "PingScoresResponse[requestId()=7, error()=" + noError
             + ", 12=PingScore[m_latencyInMillis=40, m_jitterInMillis=3]]"},
        {UserIntercomSummariesResponse().toString(), "UserIntercomSummariesResponse[Null]"},
        {UserIntercomSummariesResponse(2, QList<UserIntercomSummary>()).toString(),
         "UserIntercomSummariesResponse[m_requestId=2, m_error=" + noError
             + ", m_userIntercomSummaries={}]"},
        {SetPersonalRoomPermissionsRequest::fromArgs(roomFirst).toString().left(58),
         "SetPersonalRoomPermissionsRequest[m_roomId=9, m_userId=5, "},
        {SetIssueTypeRequest().toString(),
         "SetIssueTypeRequest[requestId()=0, m_textMessageId=-1, m_issueType.name()=Task]"},
        {SetTextMessageUserReactionRequest::fromArgs(reactionArgs).toString(),
         "SetTextMessageUserReactionRequest[m_requestId=3, m_textMessageId=4, "
         "m_reactionUnicodeText=:)]"},
        {SetAttachmentThumbnailRequest().toString(),
         "SetAttachmentThumbnailRequest[isNull()=true, requestId()=0, m_attachmentId=0, "
         "m_thumbnailImageData.length()=0]"},
        {SendTestEmailResponse(4, QString()).toString(),
         "SendTestEmailResponse[requestId()=4, m_errorText=]"},
        {InviteAcceptedEvent(10, 20).toString(),
         "InviteAcceptedEvent[m_roomId=10, m_recipientUserId=20]"},
    };
    // Structured bindings take each pair apart; a mismatch reports both strings.
    for (const auto &[actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

// Passwords, tokens and opaque data show as sizes only.
TEST_F(MessageTextFormsTest, secretsAndMediaShowOnlyTheirSize)
{
    // 32 characters, so the expected length text is "length()=32" and the raw string is easy to
    // spot if it leaks.
    const QString password = QStringLiteral("0123456789abcdef0123456789abcdef");
    // 16 bytes; its hex form is what the checks below make sure never shows.
    const QByteArray token = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QList<std::pair<QString, QString>> cases = {
        {ForceUserToChangeItsPasswordResponse(1, ResponseError(), 5, password).toString(),
         "m_newTemporaryPassword.length()=32"},
        {RenewWebApiAccessTokenResponse(1, token).toString(), "m_webApiAccessToken.size()=16"},
        {RemoteUserInputEvent::fromArgs([] {
             // Three Int64 fields, then five 'k' bytes. Only "size=5" may appear, never the run
             // "kkkkk".
             ArgList args;
             args.appendInt64(1);
             args.appendInt64(2);
             args.appendInt64(3);
             args.appendByteArray(QByteArray(5, 'k'));
             return args;
         }())
             .toString(),
         "m_eventData=QByteArray[size=5]"},
        // A body that does not read is logged whole, but never the password.
        {[&] {
             // This body has an Int32 where the reader needs an Int64, so decoding fails and logs
             // the body. The case passes only if the string field appears as "hidden, length 32".
             ArgList args;
             args.appendInt32(1);
             args.appendByteArray(QByteArray());
             args.appendInt32(5); // not the Int64 it must be
             args.appendString(password);
             ForceUserToChangeItsPasswordResponse::fromArgs(args);
             // The decoded message is thrown away; only the captured log lines are returned and
             // checked.
             return logs().dump();
         }(),
         "String[hidden, length 32]"},
    };
    // Each case is checked against all three secrets, not only its own, so a leak into an
    // unrelated text is also caught.
    for (const auto &[actual, expected] : cases) {
        EXPECT_TRUE(actual.contains(expected)) << qPrintable(actual);
        EXPECT_FALSE(actual.contains(password));
        EXPECT_FALSE(actual.contains(QString::fromLatin1(token.toHex())));
        EXPECT_FALSE(actual.contains(QLatin1String("kkkkk")));
    }
}

} // namespace
