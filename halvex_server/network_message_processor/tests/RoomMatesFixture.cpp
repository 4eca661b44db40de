/*
 * Logs four users into one server, each on a TestClient of its own. alice and bob share a room,
 * while carol and the administrator root stay outside it. The fixture also gives helpers to reach
 * a user's single session, to post through the engine, to read a ServerErrorEvent refusal and to
 * turn a response into comparable error text.
 */
#include "RoomMatesFixture.h"

#include "UserSessionPool.h"

#include "messages/connection/ServerErrorEvent.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

#include "text_messages/TextMessageProperties.h"

using namespace persistent_data_entities;

void RoomMatesFixture::SetUp()
{
    ProcessorFixture::SetUp();
    m_aliceId = createUser(QStringLiteral("alice"), QStringLiteral("a-secret"));
    m_bobId = createUser(QStringLiteral("bob"), QStringLiteral("b-secret"));
    m_carolId = createUser(QStringLiteral("carol"), QStringLiteral("c-secret"));
    m_rootId = createUser(QStringLiteral("root"), QStringLiteral("r-secret"), true);
    m_roomId = createRoom(QStringLiteral("Workshop"), {m_aliceId, m_bobId});
    settleDataSync();
    m_alice = loggedInClient(QStringLiteral("alice"), QStringLiteral("a-secret"));
    m_bob = loggedInClient(QStringLiteral("bob"), QStringLiteral("b-secret"));
    m_carol = loggedInClient(QStringLiteral("carol"), QStringLiteral("c-secret"));
    m_root = loggedInClient(QStringLiteral("root"), QStringLiteral("r-secret"));
    // A failed login ends SetUp with a fatal failure, so the test body does not run.
    ASSERT_TRUE(m_alice && m_bob && m_carol && m_root);
}

// Clients are released before the base tear-down, the reverse of SetUp's order.
void RoomMatesFixture::TearDown()
{
    m_alice.reset();
    m_bob.reset();
    m_carol.reset();
    m_root.reset();
    ProcessorFixture::TearDown();
}

halvex_server_core::UserSession *RoomMatesFixture::sessionOf(qint64 userId) const
{
    const QList<halvex_server_core::UserSession *> sessions
            = m_server->userSessionPool()->userSessionsByUserId(userId);
    // Each fixture user logs in once, so exactly one session is expected; value(0) gives null when
    // there is none.
    EXPECT_EQ(sessions.size(), 1);
    return sessions.value(0);
}

qint64 RoomMatesFixture::postAs(qint64 userId, qint64 roomId, const QString &text)
{
    return m_engine->textMessageEngine()
            ->createNewTextMessage(userId, roomId, 0, TextMessageType::Regular,
                                   TextMarkupType::TextPlain, text, TextMessageProperties());
}

QString RoomMatesFixture::refusalOf(halvex_test_client::TestClient &client)
{
    const auto event = client.expectPassingOver<client_server_protocol::ServerErrorEvent>();
    // A missing event gives readable text, so comparisons fail with a clear message instead of
    // crashing.
    return event ? event->explanation() : QStringLiteral("no ServerErrorEvent");
}

QString errorOf(const client_server_protocol::Response *response)
{
    // A null response is also reported as text.
    if (!response)
        return QStringLiteral("no response");
    if (response->error().errorCode() == client_server_protocol::ResponseErrorCode::NoError)
        return QString();
    // An error with an empty text becomes "CommonError", so an empty result always means success.
    return response->error().errorText().isEmpty() ? QStringLiteral("CommonError")
                                                   : response->error().errorText();
}
