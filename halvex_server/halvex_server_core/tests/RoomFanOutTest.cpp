/*
 * Checks that a room message reaches exactly the connections of the room's members that are live
 * when it is sent. The fixture logs test clients in under names, keeping each client with a
 * QPointer to its server-side connection. It posts messages by user 1 in room 5 through the text
 * message engine. recipientsOf then finds, by name, which clients got a TextMessageCreatedEvent
 * with that text. One test walks through changes to logins, membership and connections; the other
 * removes a connection while the outgoing message gate still holds a message.
 */
#include "EngineServerTest.h"

#include "OutgoingMessageGate.h"
#include "TcpConnectionPool.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserToRoomRelationEngine.h"
#include "messages/text_messages/TextMessageCreatedEvent.h"

#include "text_messages/TextMessage.h"
#include "user_to_room_relations/UserToRoomRelation.h"
#include "users/User.h"

#include "test_support/QtPrinters.h"
#include "test_support/WaitUntil.h"

#include <QMap>
#include <QSignalBlocker>

#include <functional>

namespace {

using namespace persistent_data_entities;
using client_server_protocol::NetworkMessageType;
using client_server_protocol::TextMessageCreatedEvent;
using halvex_server_core::UserSession;
using halvex_test_client::TestClient;
using test_support::waitUntil;

// Users 1 and 2 share room 5; user 3 is in no room until he joins it. The
// test's clients have names, and a message's recipients are told by them.
class RoomFanOutTest : public EngineServerTest
{
protected:
    // A named test client and the server connection made for it. The QPointer turns null once the
    // server deletes the connection, which drop waits for.
    struct Named
    {
        TestClient *client = nullptr;
        QPointer<tcp_connection::TcpConnection> connection;
    };

    void SetUp() override
    {
        EngineServerTest::SetUp();
        m_engine->userEngine()->createUser(User(3, QStringLiteral("user3"), QStringLiteral("hash"),
                                                UserStatus::Active, false, {}, 1, 1));
    }

    // m_lastConnection is read right after login, so it is the connection of this login; reusing a
    // name replaces the earlier entry.
    UserSession *loginAs(const QString &name, qint64 userId)
    {
        TestClient *client = nullptr;
        UserSession *session = login(userId, &client);
        if (session)
            m_named.insert(name, Named {client, m_lastConnection});
        return session;
    }

    // Binds a new client to an existing session; returns whether a client was made.
    bool bindAs(const QString &name, UserSession *session)
    {
        TestClient *client = bindClient(session);
        if (client)
            m_named.insert(name, Named {client, m_lastConnection});
        return client;
    }

    // The client closes; true once the server has let go of its connection.
    bool drop(const QString &name)
    {
        const Named named = m_named.value(name);
        named.client->disconnectFromServer();
        return waitUntil([&named] { return !named.connection; });
    }

    void post(const QString &text)
    {
        m_engine->textMessageEngine()->createNewTextMessage(1, 5, 0, TextMessageType::Regular,
                                                            TextMarkupType::TextPlain, text,
                                                            TextMessageProperties());
    }

    // The names of the clients that got the message, once as many as
    // expected have and a little later, to catch any extra one.
    QStringList recipientsOf(const QString &text, qsizetype expectedCount)
    {
        QStringList recipients;
        const auto collect = [&] {
            // Walks every named client and adds its name once for each matching
            // TextMessageCreatedEvent.
            for (auto named = m_named.cbegin(); named != m_named.cend(); ++named) {
                for (const auto &message : named->client->messagesWithin(0)) {
                    if (message->type() == NetworkMessageType::TextMessageCreatedEvent
                        && static_cast<const TextMessageCreatedEvent &>(*message).textMessage().text()
                                == text)
                        recipients.append(named.key());
                }
            }
            // The wait ends once enough recipients are found; the settle and second pass then add
            // any late recipient that should not be there.
            return recipients.size() >= expectedCount;
        };
        waitUntil(collect);
        settle(100);
        collect();
        recipients.sort();
        return recipients;
    }

    QMap<QString, Named> m_named;
};

// Each step changes who is there after the room's previous message went
// out, and the next message goes to the connections as they are now.
TEST_F(RoomFanOutTest, AMessageReachesTheMembersConnectionsAsTheyAreNow)
{
    ASSERT_TRUE(loginAs("1 desktop", 1));
    UserSession *user2 = loginAs("2", 2);
    ASSERT_TRUE(user2 && loginAs("3", 3));
    engine::UserToRoomRelationEngine *relations = m_engine->userToRoomRelationEngine();

    // Each make returns false when its change fails, which stops the loop before any post.
    const struct
    {
        const char *change;
        std::function<bool()> make;
        QStringList recipients;
    } steps[] = {
        {"none", [] { return true; }, {"1 desktop", "2"}},
        {"user 1 logs in on a laptop as well", [&] { return loginAs("1 laptop", 1) != nullptr; },
         {"1 desktop", "1 laptop", "2"}},
        {"user 2 logs out, his connection stays",
         [&] {
             // Deleting the session logs user 2 out, yet his TCP connection stays open and must no
             // longer receive room messages.
             delete user2;
             return true;
         },
         {"1 desktop", "1 laptop"}},
        {"user 2 logs in again",
         [&] { return (user2 = loginAs("2 again", 2)) != nullptr; },
         {"1 desktop", "1 laptop", "2 again"}},
        {"user 3 joins the room",
         [&] {
             relations->createUserToRoomRelation(UserToRoomRelation(3, 5, {}));
             return true;
         },
         {"1 desktop", "1 laptop", "2 again", "3"}},
        {"user 3 leaves it",
         [&] {
             relations->deleteUserToRoomRelation(3, 5);
             return true;
         },
         {"1 desktop", "1 laptop", "2 again"}},
        {"a bulk import adds user 3 again, unannounced until it is done",
         [&] {
             {
                 // While the blocker lives, the engine emits no signals, so the server does not
                 // learn of user 3's membership until the refresh below.
                 const QSignalBlocker blocker(m_engine.get());
                 relations->createUserToRoomRelation(UserToRoomRelation(3, 5, {}));
             }
             m_server->refreshUserToRoomRelationViews();
             return true;
         },
         {"1 desktop", "1 laptop", "2 again", "3"}},
        {"user 3 leaves once more",
         [&] {
             relations->deleteUserToRoomRelation(3, 5);
             return true;
         },
         {"1 desktop", "1 laptop", "2 again"}},
        {"the laptop closes", [&] { return drop("1 laptop"); }, {"1 desktop", "2 again"}},
        // A session hears on the connection bound to it last.
        {"user 2's session gets a newer connection", [&] { return bindAs("2 newest", user2); },
         {"1 desktop", "2 newest"}},
        {"which closes again", [&] { return drop("2 newest"); }, {"1 desktop", "2 again"}},
    };
    for (const auto &step : steps) {
        ASSERT_TRUE(step.make()) << step.change;
        const QString text = QString::fromLatin1(step.change);
        post(text);
        EXPECT_EQ(recipientsOf(text, step.recipients.size()), step.recipients) << step.change;
    }
}

// The message waits for the commit of its write; a connection that goes
// meanwhile is skipped, and the others still get it.
TEST_F(RoomFanOutTest, AConnectionThatGoesWhileTheMessageWaitsIsSkipped)
{
    // User 2 has two connections, so one can go while the other still has to receive.
    ASSERT_TRUE(loginAs("1", 1) && loginAs("2", 2) && loginAs("2 phone", 2));
    post("first");
    ASSERT_EQ(recipientsOf("first", 3), (QStringList {"1", "2", "2 phone"}));

    post("second");
    // The post is a write in this turn, so its event is held at the gate until the commit, and the
    // phone's connection is deleted meanwhile.
    EXPECT_GE(m_server->tcpConnectionPool()->outgoingMessageGate()->heldCount(), 1);
    delete m_named.value("2 phone").connection.data();

    EXPECT_EQ(recipientsOf("second", 2), (QStringList {"1", "2"}));
    post("third");
    // A third post checks that fan-out goes on normally after the skip.
    EXPECT_EQ(recipientsOf("third", 2), (QStringList {"1", "2"}));
}

} // namespace
