/*
 * Checks which call and nudge bodies decode to the null form and that each null decode logs
 * exactly one "Wrong args:" line while the others log none. A second test pins the wire form and
 * text form of the screen-sharing end event and the text form of the call request.
 */
#include "BodyOf.h"
#include "messages/calls/ScreenSharingFinishedEvent.h"
#include "messages/calls/SendNudgeRequest.h"
#include "messages/calls/SendNudgeResponse.h"
#include "messages/calls/StartCallRequest.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

using namespace client_server_protocol;

namespace {

class CallAndNudgeMessagesTest : public test_support::LogCapturingTest
{
};

TEST_F(CallAndNudgeMessagesTest, emptyValuesReadButMissingOrMistypedEntriesFail)
{
    // Empty values, an empty call id or an empty recipient list, still decode; a text entry where
    // bytes are expected, or a missing entry, gives the null form.
    const struct Case
    {
        const char *name;
        bool isNull;
        std::function<bool()> decodesToNull;
    } cases[] = {
        {"empty call id", false,
         [] {
             return StartCallRequest::fromArgs(bodyOf(1, QByteArray(), qint64(2), qint64(3)))
                 .isNull();
         }},
        {"call id as text", true,
         [] {
             return StartCallRequest::fromArgs(
                        bodyOf(1, QStringLiteral("id"), qint64(2), qint64(3)))
                 .isNull();
         }},
        {"nudge to nobody", false,
         [] {
             return SendNudgeRequest::fromArgs(bodyOf(1, qint64(2), QList<qint64>())).isNull();
         }},
        {"screen sharing end without its publisher", true,
         [] {
             return ScreenSharingFinishedEvent::fromArgs(bodyOf(qint64(2))).isNull();
         }},
        {"nudge answer without its error entry", true,
         [] {
             return SendNudgeResponse::fromArgs(bodyOf(1)).isNull();
         }},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Log lines build up over the whole test, so each case counts only the difference from
        // before its own decode.
        const int linesBefore = criticalCountStartingWith(QStringLiteral("Wrong args:"));
        EXPECT_EQ(testCase.decodesToNull(), testCase.isNull);
        EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong args:")) - linesBefore,
                  testCase.isNull ? 1 : 0);
    }
}

TEST_F(CallAndNudgeMessagesTest, screenSharingEndCarriesNoRequestId)
{
    const ScreenSharingFinishedEvent event(4, 5);
    // The body is just the room and the publisher as two Int64 entries, with no leading Int32
    // request id as the other bodies here have.
    EXPECT_EQ(event.toArgs().toByteArray(), bodyOf(qint64(4), qint64(5)).toByteArray());
    EXPECT_EQ(event.toString(),
              QStringLiteral("ScreenSharingFinishedEvent[m_roomId=4, m_screenPublisherUserId=5]"));
    // The call id's bytes print as lowercase hex in the text form.
    EXPECT_EQ(StartCallRequest(1, QByteArray("\x0a\xff", 2), 2, 3).toString(),
              QStringLiteral(
                  "StartCallRequest[requestId()=1, m_callId=0aff, m_roomId=2, m_calleeUserId=3]"));
}

} // namespace
