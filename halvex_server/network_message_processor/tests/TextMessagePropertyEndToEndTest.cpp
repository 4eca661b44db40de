/*
 * Drives the text-message property handlers end to end through the room-mates fixture. Requests go
 * out from connected test clients, or straight into a handler through handleDirectly. Each result
 * is checked three ways: the response's error text, the TextMessageUpdatedEvent another member
 * receives, and the message as read back from the engine. Every test posts its own message as
 * Alice in the fixture room, so no test depends on another's state. Carol's requests show the
 * permission check, since her replies start with "Permission denied".
 */
#include "RoomMatesFixture.h"

#include "impl/handlers/TextMessagePropertyRequestHandlers.h"

#include "messages/text_messages/SetTextMessageUserReactionRequest.h"
#include "messages/text_messages/SetTextMessageUserReactionResponse.h"
#include "messages/text_messages/TextMessageUpdatedEvent.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

#include "text_messages/TextMessage.h"

using namespace client_server_protocol;
using namespace network_message_processor_impl;
using namespace persistent_data_entities;

namespace {

class TextMessagePropertyEndToEndTest : public RoomMatesFixture
{
protected:
    // Reads the message from the engine rather than from any event, so a check sees what was
    // persisted.
    TextMessage stored(qint64 textMessageId)
    {
        return m_engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    }
};

TEST_F(TextMessagePropertyEndToEndTest, PropertiesChangeAsTheMembersSee)
{
    const qint64 textMessageId = postAs(m_aliceId, m_roomId, QStringLiteral("fix the roof"));
    EXPECT_EQ(errorOf(ask<SetTextMessageTypeResponse, SetTextMessageTypeRequest>(*m_alice, textMessageId,
                                                                                TextMessageType::Issue)
                              .get()),
              QString());
    // Bob, sharing the room, is pushed the updated message; making it an issue also assigns it to
    // Alice, who made the change.
    const auto made = m_bob->expectPassingOver<TextMessageUpdatedEvent>();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->textMessage().textMessageType(), TextMessageType::Issue);
    EXPECT_EQ(made->textMessage().properties().issueAssignees(), QList<qint64>{m_aliceId});

    EXPECT_EQ(errorOf(ask<SetIssueStatusResponse, SetIssueStatusRequest>(*m_alice, textMessageId,
                                                                        IssueStatus::InProgress)
                              .get()),
              QString());
    EXPECT_EQ(errorOf(ask<SetTextMessagePriorityResponse, SetTextMessagePriorityRequest>(
                              *m_alice, textMessageId, TextMessagePriority::High)
                              .get()),
              QString());
    const TextMessage issue = stored(textMessageId);
    EXPECT_EQ(issue.properties().issueStatus(), IssueStatus::InProgress);
    EXPECT_EQ(issue.properties().priority(), TextMessagePriority::High);
    // Changing properties also marks the message read for the one who changed it: Alice's read
    // timestamp is at least the message's last modification time.
    EXPECT_GE(issue.properties().textMessageReadTimestamps().value(m_aliceId),
              issue.lastModifiedUtcMillis());

    // Carol sends the request herself and reads her own answer, so only her refusal is checked
    // here, not any event.
    m_carol->send(SetIssueStatusRequest(m_carol->nextRequestId(), textMessageId, IssueStatus::Done));
    EXPECT_TRUE(errorOf(m_carol->expectPassingOver<SetIssueStatusResponse>().get()).startsWith("Permission denied"));
}

TEST_F(TextMessagePropertyEndToEndTest, AMeetingStartsNowForHalfAnHourEachTimeItIsMadeOne)
{
    const qint64 textMessageId = postAs(m_aliceId, m_roomId, QStringLiteral("sync"));
    // Starting at 0 lets the first pass accept any start; the second pass checks that making it a
    // meeting again does not move the start earlier.
    qint64 previousStart = 0;
    for (int i = 0; i < 2; ++i) {
        // No client is involved: the handler runs as Alice, and the loop counter doubles as the
        // request id.
        const auto response = handleDirectly<SetTextMessageTypeRequestHandler>(
                SetTextMessageTypeRequest(i, textMessageId, TextMessageType::Meeting), m_aliceId);
        EXPECT_EQ(errorOf(response.get()), QString());
        const DateTimeDuration meeting = stored(textMessageId).properties().dateTimeDuration();
        // 30 * 60 * 1000 = 1,800,000 ms, half an hour, on both passes.
        EXPECT_EQ(meeting.durationMillis(), 30 * 60 * 1000);
        EXPECT_GE(meeting.dateTimeUtcMillis(), previousStart);
        previousStart = meeting.dateTimeUtcMillis();
    }
}

TEST_F(TextMessagePropertyEndToEndTest, AMissingMessageIsNamedWithoutAFullStop)
{
    const auto response = handleDirectly<SetIssueTypeRequestHandler>(SetIssueTypeRequest(1, 987654, IssueType::Bug),
                                                                     m_aliceId);
    // The whole string is compared: it names the id and ends without a full stop, unlike the
    // user-not-found text in the user tests.
    EXPECT_EQ(errorOf(response.get()), "TextMessage not found by textMessageId=987654");
}

// Reacting is for the members of the message's room; the same reaction again
// leaves the reactions as they were but still touches the message.
TEST_F(TextMessagePropertyEndToEndTest, ReactionsAreForMembersAndARepeatChangesNothing)
{
    const qint64 textMessageId = postAs(m_aliceId, m_roomId, QStringLiteral("done!"));
    EXPECT_EQ(errorOf(ask<SetTextMessageUserReactionResponse, SetTextMessageUserReactionRequest>(
                              *m_bob, textMessageId, QStringLiteral("👍"))
                              .get()),
              QString());
    const auto reacted = m_alice->expectPassingOver<TextMessageUpdatedEvent>();
    ASSERT_TRUE(reacted);
    const TextMessageUserReactions once = reacted->textMessage().properties().userReactions();
    EXPECT_FALSE(once.groups().isEmpty());

    EXPECT_EQ(errorOf(ask<SetTextMessageUserReactionResponse, SetTextMessageUserReactionRequest>(
                              *m_bob, textMessageId, QStringLiteral("👍"))
                              .get()),
              QString());
    const auto repeated = m_alice->expectPassingOver<TextMessageUpdatedEvent>();
    ASSERT_TRUE(repeated);
    // Comparing the whole reaction set shows the repeat neither added Bob's reaction twice nor
    // took it away.
    EXPECT_EQ(repeated->textMessage().properties().userReactions(), once);

    // An empty reaction removes Bob's; with his the only one, no group is left in the stored
    // message.
    EXPECT_EQ(errorOf(ask<SetTextMessageUserReactionResponse, SetTextMessageUserReactionRequest>(
                              *m_bob, textMessageId, QString())
                              .get()),
              QString());
    EXPECT_TRUE(stored(textMessageId).properties().userReactions().groups().isEmpty());

    // Carol is outside the room, so she is refused even though she reacts with something new.
    m_carol->send(SetTextMessageUserReactionRequest(m_carol->nextRequestId(), textMessageId, QStringLiteral("👎")));
    EXPECT_TRUE(errorOf(m_carol->expectPassingOver<SetTextMessageUserReactionResponse>().get())
                        .startsWith("Permission denied"));
}

} // namespace
