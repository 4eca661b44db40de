/*
 * End-to-end tests of calls, nudges, screen-sharing key frames, intercom summaries, ping data, web
 * API tokens, push keys and logout. Each test goes through logged-in RoomMatesFixture clients or
 * through handleDirectly. Where the effect is not in the response, the tests check the session
 * state or the engine state. receivesNo watches one client for silenceMs to prove that an event
 * stays away.
 */
#include "RoomMatesFixture.h"

#include "impl/handlers/SetVoIPDeviceTokenRequestHandler.h"

#include "messages/calls/AcceptCallRequest.h"
#include "messages/calls/AcceptCallResponse.h"
#include "messages/calls/EndCallRequest.h"
#include "messages/calls/EndCallResponse.h"
#include "messages/calls/SendNudgeRequest.h"
#include "messages/calls/SendNudgeResponse.h"
#include "messages/calls/SetUserIntercomSummaryRequest.h"
#include "messages/calls/SetUserIntercomSummaryResponse.h"
#include "messages/calls/StartCallRequest.h"
#include "messages/calls/StartCallResponse.h"
#include "messages/connection/PingScoresRequest.h"
#include "messages/connection/PingScoresResponse.h"
#include "messages/connection/PingTimesRequest.h"
#include "messages/connection/PingTimesResponse.h"
#include "messages/presence/NudgeEvent.h"
#include "messages/screen_sharing/KeyFrameForScreenSharingRequiredEvent.h"
#include "messages/screen_sharing/KeyFrameForScreenSharingRequiredRequest.h"
#include "messages/screen_sharing/KeyFrameForScreenSharingRequiredResponse.h"
#include "messages/sessions/LogoutRequest.h"
#include "messages/sessions/LogoutResponse.h"
#include "messages/sessions/RenewWebApiAccessTokenRequest.h"
#include "messages/sessions/RenewWebApiAccessTokenResponse.h"
#include "messages/sessions/SetPushNotificationEncryptionKeyRequest.h"
#include "messages/sessions/SetPushNotificationEncryptionKeyResponse.h"
#include "messages/sessions/UserIntercomSummariesRequest.h"
#include "messages/sessions/UserIntercomSummariesResponse.h"

#include "UserSession.h"
#include "UserSessionPool.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "intercom/UserIntercomSummary.h"
#include "measurements/PingScore.h"
#include "measurements/PingTimes.h"
#include "server_properties/WebApiAccessToken.h"
#include "server_properties/WebApiAccessTokens.h"

#include <QCoreApplication>
#include <QCryptographicHash>

using namespace client_server_protocol;
using namespace network_message_processor_impl;
using halvex_test_client::TestClient;

namespace {

// Adds a silence check to the logged-in room fixture.
class SessionAndMediaEndToEndTest : public RoomMatesFixture
{
protected:
    // Nothing of type T arrives within the time.
    template<typename T>
    static bool receivesNo(TestClient &client)
    {
        // Reads and uses up every message within silenceMs, and answers false at the first one of
        // type T.
        for (const auto &message : client.messagesWithin(silenceMs))
            if (message->type() == T::messageType)
                return false;
        return true;
    }
};

TEST_F(SessionAndMediaEndToEndTest, NudgesReachTheNamedMembersOnly)
{
    // carol is named but is not in the room; the request still succeeds, and only bob is nudged.
    EXPECT_EQ(errorOf(ask<SendNudgeResponse, SendNudgeRequest>(*m_alice, m_roomId,
                                                               QList<qint64>{m_bobId, m_carolId})
                              .get()),
              QString());
    const auto nudge = m_bob->expectPassingOver<NudgeEvent>();
    ASSERT_TRUE(nudge);
    EXPECT_EQ(nudge->roomId(), m_roomId);
    EXPECT_EQ(nudge->senderUserId(), m_aliceId);
    EXPECT_TRUE(receivesNo<NudgeEvent>(*m_carol));
}

// However often a request names a member, he is nudged once: a long list of
// one id must not fill his connection with copies.
TEST_F(SessionAndMediaEndToEndTest, AMemberNamedRepeatedlyIsNudgedOnce)
{
    const QList<qint64> repeated(1000, m_bobId);
    EXPECT_EQ(errorOf(ask<SendNudgeResponse, SendNudgeRequest>(*m_alice, m_roomId, repeated).get()),
              QString());
    int nudges = 0;
    // Counts the nudges that arrive within the silence window.
    for (const auto &message : m_bob->messagesWithin(silenceMs))
        nudges += message->type() == NudgeEvent::messageType ? 1 : 0;
    EXPECT_EQ(nudges, 1);
}

// A client names the publisher; he is asked only when he is in the room.
TEST_F(SessionAndMediaEndToEndTest, KeyFrameRequestsReachOnlyAPublisherOfTheRoom)
{
    // alice is in the room, so bob's request reaches her.
    EXPECT_EQ(errorOf(ask<KeyFrameForScreenSharingRequiredResponse, KeyFrameForScreenSharingRequiredRequest>(
                              *m_bob, m_roomId, m_aliceId)
                              .get()),
              QString());
    const auto asked = m_alice->expectPassingOver<KeyFrameForScreenSharingRequiredEvent>();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->roomId(), m_roomId);

    // carol is named as publisher but is not in the room, so the response carries an error.
    EXPECT_FALSE(errorOf(ask<KeyFrameForScreenSharingRequiredResponse, KeyFrameForScreenSharingRequiredRequest>(
                                 *m_bob, m_roomId, m_carolId)
                                 .get())
                         .isEmpty());
    // Sent without waiting for a response, because the refusal arrives as a ServerErrorEvent.
    m_carol->send(KeyFrameForScreenSharingRequiredRequest(m_carol->nextRequestId(), m_roomId, m_aliceId));
    EXPECT_TRUE(refusalOf(*m_carol).startsWith("Permission denied"));
    EXPECT_TRUE(receivesNo<KeyFrameForScreenSharingRequiredEvent>(*m_carol));
    EXPECT_TRUE(receivesNo<KeyFrameForScreenSharingRequiredEvent>(*m_alice));
}

TEST_F(SessionAndMediaEndToEndTest, IntercomSummariesKeepOnlyRoomsOfTheRequester)
{
    // A room of which carol is the only member.
    const qint64 carolsRoom = createRoom(QStringLiteral("Carol's"), {m_carolId});
    // alice names carol's room in every list; bob's view below must not show it.
    EXPECT_EQ(errorOf(ask<SetUserIntercomSummaryResponse, SetUserIntercomSummaryRequest>(
                              *m_alice, QList<qint64>{m_roomId, carolsRoom}, QList<qint64>{carolsRoom},
                              QList<qint64>{carolsRoom}, QList<qint64>{carolsRoom})
                              .get()),
              QString());
    const auto summaries = ask<UserIntercomSummariesResponse, UserIntercomSummariesRequest>(*m_bob);
    ASSERT_TRUE(summaries);
    QList<qint64> userIds;
    // Each summary's user is collected, and none of its four peer lists may contain carol's room.
    for (const auto &summary : summaries->userIntercomSummaries()) {
        userIds.append(summary.userId());
        for (const auto *peers : {&summary.peersToReceiveAudioFrom(), &summary.peersToStreamAudioTo(),
                                  &summary.peersToReceiveCameraFrom(), &summary.peersToStreamCameraTo()})
            EXPECT_FALSE(peers->roomIds().contains(carolsRoom));
    }
    // Only bob's room-mates appear, bob included; carol and root share no room with him.
    EXPECT_EQ(userIds, (QList<qint64>{m_aliceId, m_bobId}));
}

TEST_F(SessionAndMediaEndToEndTest, PingTimesAndScoresOfRoomMates)
{
    // Histories are set directly on the sessions. For alice, 110 is the mean of 100, 120 and 110,
    // and 15 matches the average of the successive differences 20 and 10. bob's single value gives
    // 80 and 0.
    sessionOf(m_aliceId)->pingRoundTripTimes() = {100, 120, 110};
    sessionOf(m_bobId)->pingRoundTripTimes() = {80};
    const auto scores = ask<PingScoresResponse, PingScoresRequest>(*m_bob);
    ASSERT_TRUE(scores);
    ASSERT_EQ(scores->pingScores().size(), 2);
    EXPECT_EQ(scores->pingScores().value(m_aliceId).latencyInMillis(), 110);
    EXPECT_EQ(scores->pingScores().value(m_aliceId).jitterInMillis(), 15);
    EXPECT_EQ(scores->pingScores().value(m_bobId).latencyInMillis(), 80);
    EXPECT_EQ(scores->pingScores().value(m_bobId).jitterInMillis(), 0);

    // With 2, only the last two entries of alice's history, 120 and 110, come back.
    const auto times = ask<PingTimesResponse, PingTimesRequest>(*m_bob, 2);
    ASSERT_TRUE(times);
    EXPECT_EQ(times->pingTimes().historiesByUserId().value(m_aliceId), (QList<qint16>{120, 110}));
    // carol shares no room, so her answer is empty.
    const auto none = ask<PingTimesResponse, PingTimesRequest>(*m_carol, 5);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->pingTimes().isEmpty());
}

// The token is kept as its hash with the expiry asked for, which the bearer
// check then enforces.
TEST_F(SessionAndMediaEndToEndTest, RenewedTokensReplaceTheOldOneAndExpire)
{
    // An expiry far enough ahead for the token to be valid during the test.
    const qint64 expiry = 4'000'000'000'000;
    const auto first = ask<RenewWebApiAccessTokenResponse, RenewWebApiAccessTokenRequest>(*m_root, m_aliceId, expiry);
    const auto second = ask<RenewWebApiAccessTokenResponse, RenewWebApiAccessTokenRequest>(*m_root, m_aliceId, expiry);
    ASSERT_TRUE(first && second);
    // The token has 16 bytes, and each renewal gives a new one.
    EXPECT_EQ(first->webApiAccessToken().size(), 16);
    EXPECT_NE(first->webApiAccessToken(), second->webApiAccessToken());
    const auto tokens = m_engine->serverPropertyEngine()->webApiAccessTokens();
    const auto hashOf = [](const QByteArray &token) {
        return QCryptographicHash::hash(token, QCryptographicHash::Sha1);
    };
    // Valid strictly before the expiry and not at it; the first token is no longer found once the
    // second replaced it.
    EXPECT_EQ(tokens.userIdByTokenHash(hashOf(second->webApiAccessToken()), expiry - 1), m_aliceId);
    EXPECT_EQ(tokens.userIdByTokenHash(hashOf(second->webApiAccessToken()), expiry), -1);
    EXPECT_EQ(tokens.userIdByTokenHash(hashOf(first->webApiAccessToken()), expiry - 1), -1);
    EXPECT_EQ(tokens.userIdToTokenMap().value(m_aliceId).expireUtcInMillis(), expiry);
}

TEST_F(SessionAndMediaEndToEndTest, CallsToTheUnreachableAndUnknownCallIds)
{
    // dave is created here but never logs in, so he has no connection; last() relies on members
    // being listed in the order they were added.
    const qint64 emptyRoom = createRoom(QStringLiteral("Quiet"), {m_aliceId, createUser("dave", "d-secret")});
    const qint64 daveId = m_engine->userToRoomRelationEngine()->userIdsByRoomId(emptyRoom).last();
    const auto unreachable = ask<StartCallResponse, StartCallRequest>(*m_alice, QByteArray("call-1"), emptyRoom, daveId);
    EXPECT_EQ(errorOf(unreachable.get()), "No network connection to the callee");
    // Accepting an unknown call id is reported as a lost caller.
    EXPECT_EQ(errorOf(ask<AcceptCallResponse, AcceptCallRequest>(*m_bob, QByteArray("no-such-call")).get()),
              "Network connection to the caller was lost");
    // Ending an unknown call is not an error.
    EXPECT_EQ(errorOf(ask<EndCallResponse, EndCallRequest>(*m_bob, QByteArray("no-such-call")).get()), QString());
}

TEST_F(SessionAndMediaEndToEndTest, ADeviceTokenIsAnnouncedOnceAndALogoutEndsTheSession)
{
    halvex_server_core::UserSession *session = sessionOf(m_aliceId);
    int changes = 0;
    // Counts every emission of the change signal.
    QObject::connect(session, &halvex_server_core::UserSession::voIpDeviceTokenChanged, [&changes] { ++changes; });
    for (int i = 0; i < 2; ++i)
        handleDirectly<SetVoIPDeviceTokenRequestHandler>(SetVoIPDeviceTokenRequest(i, QStringLiteral("device-7")),
                                                         m_aliceId, session->userSessionId());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(session->voIpDeviceToken(), "device-7");

    const QByteArray userSessionId = session->userSessionId();
    EXPECT_EQ(errorOf(ask<LogoutResponse, LogoutRequest>(*m_alice).get()), QString());
    // The pool is checked only after pending events have been processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_server->userSessionPool()->userSessionById(userSessionId), nullptr);
}

// Only a key that can encrypt a push is kept; an empty one gives the key up,
// and a refused one leaves the stored key as it was.
TEST_F(SessionAndMediaEndToEndTest, APushKeyThatIsNot32BytesIsRefused)
{
    // Cases run in order on one session, so the stored key checked in each case is whatever the
    // earlier cases left. The empty key clears it, and the 4096-byte one that follows is refused
    // and leaves it empty.
    const QByteArray key(32, 'k');
    const struct
    {
        QByteArray sent;
        const char *error;
        QByteArray stored;
    } cases[] = {
        {key, "", key},
        {QByteArray(31, 'x'), "The push notification encryption key must be 32 bytes long, not 31.", key},
        {QByteArray(33, 'x'), "The push notification encryption key must be 32 bytes long, not 33.", key},
        {QByteArray(1, 'x'), "The push notification encryption key must be 32 bytes long, not 1.", key},
        {QByteArray(), "", QByteArray()},
        {QByteArray(4096, 'x'), "The push notification encryption key must be 32 bytes long, not 4096.",
         QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sent.size());
        const auto response = ask<SetPushNotificationEncryptionKeyResponse,
                                  SetPushNotificationEncryptionKeyRequest>(*m_alice, c.sent);
        ASSERT_TRUE(response);
        EXPECT_EQ(errorOf(response.get()), QString::fromUtf8(c.error));
        EXPECT_EQ(sessionOf(m_aliceId)->pushNotificationEncryptionKey(), c.stored);
    }
}

} // namespace
