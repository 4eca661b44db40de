/*
 * End-to-end tests of text messages sent between clients. SetUp logs in alice and bob, who share a
 * room, and carol, who does not, and drains what their logins set off. post() sends a message and
 * checks that the author gets the created event before the response. The tests cover delivery to
 * members only, refusals for a non-member, edits, deletions and checksums, engine refusals, what
 * an edit preserves, issue assignees, and resynchronisation after a membership change.
 * DispatchAnswerTest builds on the bare ProcessorFixture, so it creates its own user and checks
 * answers the dispatch gives by itself.
 */
#include "ProcessorFixture.h"

#include "messages/connection/DataSyncRequiredEvent.h"
#include "messages/connection/HandshakeResponse.h"
#include "messages/connection/ServerErrorEvent.h"
#include "messages/rooms/SendInviteRequest.h"
#include "messages/text_messages/CreateTextMessageRequest.h"
#include "messages/text_messages/CreateTextMessageResponse.h"
#include "messages/text_messages/DeleteTextMessageRequest.h"
#include "messages/text_messages/DeleteTextMessageResponse.h"
#include "messages/text_messages/SetIssueAssigneesRequest.h"
#include "messages/text_messages/SetIssueAssigneesResponse.h"
#include "messages/text_messages/TextMessageCreatedEvent.h"
#include "messages/text_messages/TextMessageDeletedEvent.h"
#include "messages/text_messages/TextMessageIdToLastModifiedRequest.h"
#include "messages/text_messages/TextMessageIdToLastModifiedResponse.h"
#include "messages/text_messages/TextMessageSummaryChecksumsRequest.h"
#include "messages/text_messages/TextMessageSummaryChecksumsResponse.h"
#include "messages/text_messages/TextMessageUpdatedEvent.h"
#include "messages/text_messages/UpdateTextMessageRequest.h"
#include "messages/text_messages/UpdateTextMessageResponse.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "text_messages/TextMessage.h"
#include "user_to_room_relations/UserToRoomRelation.h"

using namespace client_server_protocol;
using halvex_test_client::TestClient;
using persistent_data_entities::TextMarkupType;
using persistent_data_entities::TextMessage;
using persistent_data_entities::TextMessageProperties;
using persistent_data_entities::TextMessageType;

namespace {

// alice and bob share a room, carol is in none of theirs; each is logged in
// on a connection of its own.
class TextMessageEndToEndTest : public ProcessorFixture
{
protected:
    // Users and room exist before anyone logs in, so every client starts with the membership
    // already in place.
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        m_aliceId = createUser(QStringLiteral("alice"), QStringLiteral("a-secret"));
        m_bobId = createUser(QStringLiteral("bob"), QStringLiteral("b-secret"));
        m_carolId = createUser(QStringLiteral("carol"), QStringLiteral("c-secret"));
        m_roomId = createRoom(QStringLiteral("Workshop"), {m_aliceId, m_bobId});
        settleDataSync();
        m_alice = loggedInClient(QStringLiteral("alice"), QStringLiteral("a-secret"));
        m_bob = loggedInClient(QStringLiteral("bob"), QStringLiteral("b-secret"));
        m_carol = loggedInClient(QStringLiteral("carol"), QStringLiteral("c-secret"));
        ASSERT_TRUE(m_alice && m_bob && m_carol);
        // Each login is announced a turn later (presence to those who share
        // a room, the session to the user's own devices); not looked at here.
        settleDataSync();
        // Reads and discards whatever each client receives within 200 ms, so later expectations
        // start from an empty stream.
        for (TestClient *client : {m_alice.get(), m_bob.get(), m_carol.get()})
            client->messagesWithin(200);
    }

    // Drops the three clients before the base TearDown runs.
    void TearDown() override
    {
        m_alice.reset();
        m_bob.reset();
        m_carol.reset();
        ProcessorFixture::TearDown();
    }

    // The author hears of its message as every member does, before the
    // answer to its request; the event the author received.
    std::unique_ptr<TextMessageCreatedEvent> post(TestClient &author, const QString &text,
                                                  qint64 roomId)
    {
        // expect, unlike expectPassingOver, takes the very next message, so the event must arrive
        // first and then the response.
        const int requestId = author.nextRequestId();
        author.send(CreateTextMessageRequest(requestId, roomId, 0, TextMessageType::Regular,
                                             TextMarkupType::TextPlain, text, QByteArray()));
        auto event = author.expect<TextMessageCreatedEvent>();
        const auto response = author.expect<CreateTextMessageResponse>();
        // Returns null if either message is missing; the caller's ASSERT then stops the test.
        if (!event || !response)
            return nullptr;
        EXPECT_EQ(response->requestId(), requestId);
        EXPECT_EQ(response->error().errorCode(), ResponseErrorCode::NoError)
                << qPrintable(response->error().errorText());
        // The id in the response must match the one in the event.
        EXPECT_EQ(response->createdTextMessageId(), event->textMessage().textMessageId());
        return event;
    }

    // Ids from SetUp, 0 before it.
    qint64 m_aliceId = 0;
    qint64 m_bobId = 0;
    qint64 m_carolId = 0;
    qint64 m_roomId = 0;
    // One logged-in client per user, owned by the fixture and reset in TearDown.
    std::unique_ptr<TestClient> m_alice;
    std::unique_ptr<TestClient> m_bob;
    std::unique_ptr<TestClient> m_carol;
};

// Parameterised over the text to post.
class PostedTextTest : public TextMessageEndToEndTest, public testing::WithParamInterface<QString>
{
};

// Texts come back exactly: a leading byte-order mark, characters outside the
// basic plane, and a text long enough to travel compressed.
TEST_P(PostedTextTest, ReachesEveryMemberAndNoOneElse)
{
    const QString text = GetParam();
    auto authorsEvent = post(*m_alice, text, m_roomId);
    ASSERT_TRUE(authorsEvent);
    const qint64 textMessageId = authorsEvent->textMessage().textMessageId();

    // Checks the author's event and bob's event alike; authorsEvent is moved into the list and is
    // not used after this loop.
    for (const auto &event : {std::move(authorsEvent), m_bob->expect<TextMessageCreatedEvent>()}) {
        ASSERT_TRUE(event);
        EXPECT_EQ(event->textMessage().textMessageId(), textMessageId);
        EXPECT_EQ(event->textMessage().userId(), m_aliceId);
        EXPECT_EQ(event->textMessage().roomId(), m_roomId);
        EXPECT_EQ(event->textMessage().text(), text);
    }
    // carol is in none of alice's rooms, so nothing may reach her.
    EXPECT_TRUE(m_carol->expectSilence(silenceMs));
    // The stored text must equal the sent text exactly.
    EXPECT_EQ(m_engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId).text(),
              text);
}

// The last text is "long " repeated 400 times, 2000 characters.
INSTANTIATE_TEST_SUITE_P(Texts, PostedTextTest,
                         testing::Values(QStringLiteral("Hello, Bob"),
                                         QString(QChar(0xFEFF)) + QStringLiteral("starts with a BOM"),
                                         QStringLiteral("emoji \U0001F600 and accents \u00E9\u00E8"),
                                         QStringLiteral("long ").repeated(400)));

// Each request carol makes is refused or answered as if the room did not exist to her.
TEST_F(TextMessageEndToEndTest, NonMemberCanNeitherPostNorReadTheRoomsIdsAndTimes)
{
    ASSERT_TRUE(post(*m_alice, QStringLiteral("private matters"), m_roomId));

    m_carol->send(CreateTextMessageRequest(m_carol->nextRequestId(), m_roomId, 0,
                                           TextMessageType::Regular, TextMarkupType::TextPlain,
                                           QStringLiteral("let me in"), QByteArray()));
    const auto refused = m_carol->expect<CreateTextMessageResponse>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->error().errorCode(), ResponseErrorCode::CommonError);
    EXPECT_TRUE(refused->error().errorText().startsWith("Permission denied"))
            << qPrintable(refused->error().errorText());

    // The id range covers the posted message; the request is refused with an error event instead
    // of a response.
    m_carol->send(TextMessageIdToLastModifiedRequest(m_carol->nextRequestId(), m_roomId,
                                                     persistent_data_entities::EntityIdRange(1, 1000)));
    const auto error = m_carol->expect<ServerErrorEvent>();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->explanation().startsWith("Permission denied"))
            << qPrintable(error->explanation());

    // Answered normally, but a non-member's map holds no room at all.
    m_carol->send(TextMessageSummaryChecksumsRequest(m_carol->nextRequestId(), 10));
    const auto checksums = m_carol->expect<TextMessageSummaryChecksumsResponse>();
    ASSERT_TRUE(checksums);
    EXPECT_TRUE(checksums->roomIdToChecksumMap().isEmpty());
    // bob sees alice's message and nothing from carol's refused post.
    EXPECT_TRUE(m_bob->expect<TextMessageCreatedEvent>());
    EXPECT_TRUE(m_bob->expectSilence(silenceMs));
}

TEST_F(TextMessageEndToEndTest, MembersLearnOfEditsAndDeletionsAndTheirChecksumsFollow)
{
    const auto posted = post(*m_alice, QStringLiteral("first draft"), m_roomId);
    ASSERT_TRUE(posted);
    const qint64 textMessageId = posted->textMessage().textMessageId();
    ASSERT_TRUE(m_bob->expectPassingOver<TextMessageCreatedEvent>());
    // The checksum before any change, to compare with the one after the edit and deletion.
    m_bob->send(TextMessageSummaryChecksumsRequest(m_bob->nextRequestId(), 10));
    const auto before = m_bob->expectPassingOver<TextMessageSummaryChecksumsResponse>();
    ASSERT_TRUE(before);
    ASSERT_TRUE(before->roomIdToChecksumMap().contains(m_roomId));

    m_alice->send(UpdateTextMessageRequest(m_alice->nextRequestId(), textMessageId,
                                           TextMessageType::Regular, TextMarkupType::TextPlain,
                                           QStringLiteral("final text"), QByteArray()));
    const auto updated = m_alice->expectPassingOver<UpdateTextMessageResponse>();
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->error().errorCode(), ResponseErrorCode::NoError);
    EXPECT_EQ(updated->updatedTextMessageId(), textMessageId);
    const auto updatedEvent = m_bob->expectPassingOver<TextMessageUpdatedEvent>();
    ASSERT_TRUE(updatedEvent);
    EXPECT_EQ(updatedEvent->textMessage().text(), "final text");

    m_bob->send(TextMessageIdToLastModifiedRequest(m_bob->nextRequestId(), m_roomId,
                                                   persistent_data_entities::EntityIdRange(1, 1000)));
    const auto times = m_bob->expectPassingOver<TextMessageIdToLastModifiedResponse>();
    ASSERT_TRUE(times);
    // The room holds one message in range 1 to 1000, so there is one entry.
    EXPECT_EQ(times->textMessageIdToLastModifiedMap().entityIdToLastModifiedUtcMillis.size(), 1);

    m_alice->send(DeleteTextMessageRequest(m_alice->nextRequestId(), textMessageId));
    const auto deleted = m_alice->expectPassingOver<DeleteTextMessageResponse>();
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->error().errorCode(), ResponseErrorCode::NoError);
    const auto deletedEvent = m_bob->expectPassingOver<TextMessageDeletedEvent>();
    ASSERT_TRUE(deletedEvent);
    EXPECT_EQ(deletedEvent->textMessageId(), textMessageId);

    m_bob->send(TextMessageSummaryChecksumsRequest(m_bob->nextRequestId(), 10));
    const auto after = m_bob->expectPassingOver<TextMessageSummaryChecksumsResponse>();
    ASSERT_TRUE(after);
    // After the edit and deletion, the room's checksum must differ from the first one.
    EXPECT_NE(after->roomIdToChecksumMap().value(m_roomId), before->roomIdToChecksumMap().value(m_roomId));
}

// The engine refuses a reply whose parent lies in another room: the author is
// told so, not given the id the message would have had.
TEST_F(TextMessageEndToEndTest, MessageTheEngineRefusesIsAnsweredWithAnError)
{
    // A room with only alice, so the parent she posts there lies outside m_roomId.
    const qint64 otherRoomId = createRoom(QStringLiteral("Elsewhere"), {m_aliceId});
    const auto parent = post(*m_alice, QStringLiteral("parent"), otherRoomId);
    ASSERT_TRUE(parent);
    m_alice->send(CreateTextMessageRequest(m_alice->nextRequestId(), m_roomId,
                                           parent->textMessage().textMessageId(),
                                           TextMessageType::Regular, TextMarkupType::TextPlain,
                                           QStringLiteral("misplaced reply"), QByteArray()));
    const auto response = m_alice->expectPassingOver<CreateTextMessageResponse>();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->error().errorCode(), ResponseErrorCode::CommonError);
    // -1 means no message was created.
    EXPECT_EQ(response->createdTextMessageId(), -1);
}

// An edit keeps what belongs to other users and to the server: read times and
// reactions stay, only the editor's read time becomes now.
TEST_F(TextMessageEndToEndTest, EditKeepsOtherUsersReadTimesAndTheServersEditTime)
{
    const auto posted = post(*m_alice, QStringLiteral("draft"), m_roomId);
    ASSERT_TRUE(posted);
    const qint64 textMessageId = posted->textMessage().textMessageId();
    const TextMessage stored = m_engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    // bob's read time is set through the engine, so it is already stored before alice edits.
    TextMessage readByBob = stored;
    readByBob.setReadTimestampNow(m_bobId);
    m_engine->textMessageEngine()->updateTextMessage(readByBob);
    const auto bobsReadTimes = readByBob.properties().textMessageReadTimestamps();

    // The sent properties also carry an edit time of 1, which the server must not keep.
    TextMessageProperties sent;
    sent.setIssueAssignees({m_bobId});
    sent.setLastEditedUtcMillis(1);
    m_alice->send(UpdateTextMessageRequest(m_alice->nextRequestId(), textMessageId,
                                           TextMessageType::Regular, TextMarkupType::TextPlain,
                                           QStringLiteral("edited"), sent.toByteArray()));
    ASSERT_TRUE(m_alice->expectPassingOver<UpdateTextMessageResponse>());

    const TextMessage edited = m_engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    EXPECT_EQ(edited.text(), "edited");
    EXPECT_EQ(edited.properties().issueAssignees(), QList<qint64>{m_bobId});
    // The edit time is the server's own, so it is larger than the 1 that was sent.
    EXPECT_GT(edited.properties().lastEditedUtcMillis(), 1);
    // bob's read time survives the edit unchanged.
    EXPECT_EQ(edited.properties().textMessageReadTimestamps().value(m_bobId),
              bobsReadTimes.value(m_bobId));
    EXPECT_GE(edited.lastModifiedUtcMillis(), stored.lastModifiedUtcMillis());
}

TEST_F(TextMessageEndToEndTest, IssueAssigneesAreStoredAsSentAndAMissingMessageIsAnError)
{
    const auto posted = post(*m_alice, QStringLiteral("an issue"), m_roomId);
    ASSERT_TRUE(posted);
    const qint64 textMessageId = posted->textMessage().textMessageId();
    // The list repeats bob; it is stored as sent, with the duplicate and in this order.
    m_alice->send(SetIssueAssigneesRequest(m_alice->nextRequestId(), textMessageId,
                                           {m_bobId, m_aliceId, m_bobId}));
    const auto response = m_alice->expectPassingOver<SetIssueAssigneesResponse>();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->error().errorCode(), ResponseErrorCode::NoError)
            << qPrintable(response->error().errorText());
    EXPECT_EQ(m_engine->textMessageEngine()
                      ->findTextMessageByTextMessageId(textMessageId)
                      .properties()
                      .issueAssignees(),
              (QList<qint64>{m_bobId, m_aliceId, m_bobId}));

    // An id that no message in this test was given.
    m_alice->send(UpdateTextMessageRequest(m_alice->nextRequestId(), 987654,
                                           TextMessageType::Regular, TextMarkupType::TextPlain,
                                           QStringLiteral("ghost"), QByteArray()));
    const auto missing = m_alice->expectPassingOver<UpdateTextMessageResponse>();
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->error().errorCode(), ResponseErrorCode::CommonError);
    EXPECT_TRUE(missing->error().errorText().contains("TextMessage not found by textMessageId=987654."))
            << qPrintable(missing->error().errorText());
    EXPECT_EQ(missing->updatedTextMessageId(), -1);
}

// One run of DispatchAnswerTest: whether the client logs in first and how the error explanation
// must start.
struct DispatchCase
{
    const char *name;
    bool isLoggedIn;
    QString explanationStart;
};

// Based on ProcessorFixture alone, so none of TextMessageEndToEndTest's users or clients exist
// here.
class DispatchAnswerTest : public ProcessorFixture, public testing::WithParamInterface<DispatchCase>
{
};

// What the dispatch answers itself, with a ServerErrorEvent to the sender.
TEST_P(DispatchAnswerTest, AnswersWithAServerErrorEvent)
{
    const DispatchCase &dispatch = GetParam();
    // dave is created even for the case without login, where he never logs in.
    createUser(QStringLiteral("dave"), QStringLiteral("d-secret"));
    const auto client = dispatch.isLoggedIn
            ? loggedInClient(QStringLiteral("dave"), QStringLiteral("d-secret"))
            : handshakenClient();
    ASSERT_TRUE(client);
    const QString which = dispatch.name;
    // The case name picks the message: a response type sent by the client, a request with no
    // handler, or, by default, a login-only request before login.
    if (which == QLatin1String("ResponseTypeFromClient"))
        client->send(HandshakeResponse(1, ResponseError(), 21, 21, HostPort(), QByteArray(), {}));
    else if (which == QLatin1String("AllowedWithoutHandler"))
        client->send(SendInviteRequest(client->nextRequestId(), 1, 2));
    else
        client->send(DeleteTextMessageRequest(client->nextRequestId(), 1));
    const auto error = client->expectPassingOver<ServerErrorEvent>();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->explanation().startsWith(dispatch.explanationStart))
            << qPrintable(error->explanation());
}

// The first run needs no login, and the other two log in so that login is not what refuses them.
INSTANTIATE_TEST_SUITE_P(
        Answers, DispatchAnswerTest,
        testing::Values(
                DispatchCase{"RequestBeforeLogin", false,
                             "You need to login first to perform this action: DeleteTextMessageRequest"},
                DispatchCase{"ResponseTypeFromClient", true,
                             "Permission denied: PermissionManager: Unexpected NetworkMessage: "
                             "HandshakeResponse"},
                DispatchCase{"AllowedWithoutHandler", true, "Unhandled case: 248"}),
        [](const testing::TestParamInfo<DispatchCase> &info) { return info.param.name; });

// A change with no event of its own tells the users concerned to resynchronise,
// once for a burst.
TEST_F(TextMessageEndToEndTest, NewMembershipMakesTheUsersSharingARoomResynchronise)
{
    // Added in the engine with no client involved, so no event of its own reaches anyone.
    m_engine->userToRoomRelationEngine()->createUserToRoomRelation(
            persistent_data_entities::UserToRoomRelation(m_carolId, m_roomId, {}));
    // The carol's new room-mates, and carol herself, each get exactly one DataSyncRequiredEvent
    // and then silence.
    for (TestClient *client : {m_alice.get(), m_bob.get(), m_carol.get()}) {
        EXPECT_TRUE(client->expect<DataSyncRequiredEvent>());
        EXPECT_TRUE(client->expectSilence(silenceMs));
    }
}

// A peer that has not logged in gets its message named back, but never more
// than an excerpt of what it sent (as much as a stranger may send).
TEST_F(DispatchAnswerTest, AnswerBeforeLoginQuotesAnExcerptOfAHugeMessage)
{
    const auto client = handshakenClient();
    ASSERT_TRUE(client);
    // 30 * 1024 = 30720 characters, far more than the 5000 the explanation may reach.
    const QString text(30 * 1024, QLatin1Char('x'));
    client->send(CreateTextMessageRequest(client->nextRequestId(), 1, 0, TextMessageType::Regular,
                                          TextMarkupType::TextPlain, text, QByteArray()));
    const auto error = client->expectPassingOver<ServerErrorEvent>();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->explanation().startsWith(
            "You need to login first to perform this action: CreateTextMessageRequest"));
    // The explanation stays under 5000 characters although the message was much larger.
    EXPECT_LT(error->explanation().size(), 5000);
    // The excerpt states the message's full size, which the test finds by the words "characters in
    // all".
    EXPECT_TRUE(error->explanation().contains("characters in all")) << qPrintable(error->explanation().right(200));
}

} // namespace
