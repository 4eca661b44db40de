/*
 * End-to-end tests of logging in through the network message processor, run against the fixture's
 * server over real client connections. Each test starts with an active alice and a suspended sam.
 * The tests cover the handshake version check, the answer to each login outcome, how many
 * password-hash checks a login costs, the refusal to rebind a logged-in connection, when logins
 * share a session, and a server destroyed while a login's password check is still running.
 */
#include "ProcessorFixture.h"

#include "messages/connection/HandshakeRequest.h"
#include "messages/connection/HandshakeResponse.h"
#include "messages/connection/UdpCryptKeyChangedEvent.h"
#include "messages/sessions/LoginRequest.h"
#include "messages/sessions/LoginResponse.h"
#include "messages/text_messages/CreateTextMessageRequest.h"
#include "messages/text_messages/CreateTextMessageResponse.h"
#include "messages/text_messages/TextMessageCreatedEvent.h"

#include "UserSession.h"
#include "UserSessionPool.h"

#include "users/User.h"
#include "users/UserPassword.h"

#include "Pbkdf2Hash.h"
#include "RequestHandler.h"
#include "RequestHandlerFactories.h"
#include "impl/handlers/LoginRoutine.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

using namespace client_server_protocol;
using halvex_test_client::TestClient;
using persistent_data_entities::ClientType;
using persistent_data_entities::User;
using persistent_data_entities::UserPassword;

namespace {

class LoginEndToEndTest : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        m_aliceId = createUser(QStringLiteral("alice"), QStringLiteral("wonderland"));
        // Sam's id is not kept: he exists only to give the SuspendedUser case an inactive account.
        suspendUser(createUser(QStringLiteral("sam"), QStringLiteral("suspended")));
    }

    // A successful login's response must carry this id; failures carry -1.
    qint64 m_aliceId = 0;
};

// One row of the login table; name becomes the test's suffix through the lambda at instantiation,
// so it must be a valid test identifier.
struct LoginCase
{
    const char *name;
    QString userName;
    QString password;
    LoginResponseStatus::Value status;
};

class LoginStatusTest : public LoginEndToEndTest, public testing::WithParamInterface<LoginCase>
{
};

// A success answers alice's id, a 32-byte session id and one pooled session; any failure answers
// -1, an empty id and leaves the pool empty.
TEST_P(LoginStatusTest, AnswersTheStatusAndBindsOnlyASuccess)
{
    const LoginCase &login = GetParam();
    const auto client = handshakenClient();
    ASSERT_TRUE(client);
    const auto response = client->login(login.userName, login.password);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status(), login.status) << qPrintable(response->toString());
    const bool isSuccess = login.status == LoginResponseStatus::Success;
    EXPECT_EQ(response->userId(), isSuccess ? m_aliceId : -1);
    EXPECT_EQ(response->userSessionId().size(), isSuccess ? 32 : 0);
    EXPECT_EQ(m_server->userSessionPool()->userSessionCount(), isSuccess ? 1 : 0);
    if (isSuccess) {
        EXPECT_TRUE(m_server->userSessionPool()->userSessionById(response->userSessionId()));
        // The UDP key event is awaited only after a success; failed logins get no key.
        EXPECT_TRUE(client->expect<UdpCryptKeyChangedEvent>());
    }
}

// StoredHashAsPassword shows the stored hash is taken in place of the password;
// PasswordOfOtherCase shows the comparison is case-sensitive; mallory is never created.
INSTANTIATE_TEST_SUITE_P(
        Statuses, LoginStatusTest,
        testing::Values(
                LoginCase{"RightPassword", "alice", "wonderland", LoginResponseStatus::Success},
                LoginCase{"StoredHashAsPassword", "alice",
                          User::passwordHashFromPassword(QStringLiteral("wonderland")),
                          LoginResponseStatus::Success},
                LoginCase{"WrongPassword", "alice", "looking-glass",
                          LoginResponseStatus::InvalidPasswordError},
                LoginCase{"PasswordOfOtherCase", "alice", "Wonderland",
                          LoginResponseStatus::InvalidPasswordError},
                LoginCase{"UnknownUser", "mallory", "wonderland",
                          LoginResponseStatus::NoSuchUserError},
                LoginCase{"SuspendedUser", "sam", "suspended",
                          LoginResponseStatus::AccountIsNotActiveError}),
        [](const testing::TestParamInfo<LoginCase> &info) { return info.param.name; });

// The status tells a client why its login failed, but the work behind it
// is the same: each failed login checks one password hash, also for a name
// that does not exist, so that the answer's time does not tell them apart.
// The client's hash sent in place of the password is checked as such first.
TEST_P(LoginStatusTest, EveryLoginChecksAPasswordHash)
{
    const LoginCase &login = GetParam();
    const auto client = handshakenClient();
    ASSERT_TRUE(client);
    // The counter is global, so only the difference across this one login is compared.
    const quint64 before = Pbkdf2Hash::verificationCount();
    const auto response = client->login(login.userName, login.password);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status(), login.status);
    const bool isHashSent = UserPassword::isBareSha1(login.password);
    // A hash-shaped password that fails costs two checks, as a hash and then as a password; every
    // other case costs one, e.g. WrongPassword is 1 and StoredHashAsPassword, which succeeds, is
    // also 1.
    EXPECT_EQ(Pbkdf2Hash::verificationCount() - before,
              isHashSent && login.status != LoginResponseStatus::Success ? 2u : 1u);
}

TEST_F(LoginEndToEndTest, HandshakeOfAnotherVersionIsAnsweredWithTheServersRange)
{
    TestClient client;
    ASSERT_TRUE(client.connectTo(port()));
    // Request id 5 asks for protocol version 20, while the server accepts only 21 to 21.
    client.send(HandshakeRequest(5, 20, HostPort("127.0.0.1", port()), {}));
    const auto response = client.expect<HandshakeResponse>();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->requestId(), 5);
    EXPECT_EQ(response->error().errorCode(), ResponseErrorCode::CommonError);
    EXPECT_EQ(response->error().errorText(),
              "Unsupported protocol version provided by client: 20; while server expects protocol "
              "version from 21 to 21");
    EXPECT_EQ(response->minProtocolVersionSupportedByServer(), 21);
    EXPECT_EQ(response->maxProtocolVersionSupportedByServer(), 21);
    // The server id is expected to be 16 bytes even in an error answer, and the full message type
    // list is sent with it.
    EXPECT_EQ(response->halvexServerId().size(), 16);
    EXPECT_EQ(response->networkMessageTypesSupportedByServer(), NetworkMessageType::allValues());

    // The connection stays open and a right handshake is still taken.
    const auto second = client.handshake();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->error().errorCode(), ResponseErrorCode::NoError);
    // A second handshake on the same connection reports the same server id.
    EXPECT_EQ(second->halvexServerId(), response->halvexServerId());
}

// The binding of a connection cannot change: a second login on it would make
// a session that no connection carries.
TEST_F(LoginEndToEndTest, SecondLoginOnABoundConnectionIsRefused)
{
    // Bob has real credentials so that the refusal below can come only from the connection already
    // being bound.
    const qint64 bobId = createUser(QStringLiteral("bob"), QStringLiteral("builder"));
    const qint64 roomId = createRoom(QStringLiteral("Workshop"), {m_aliceId, bobId});
    const auto client = loggedInClient(QStringLiteral("alice"), QStringLiteral("wonderland"));
    ASSERT_TRUE(client);

    const auto second = client->login(QStringLiteral("bob"), QStringLiteral("builder"));
    ASSERT_TRUE(second);
    EXPECT_NE(second->status(), LoginResponseStatus::Success);
    EXPECT_EQ(second->userId(), -1);
    EXPECT_TRUE(second->userSessionId().isEmpty());
    // Still one session: no session was made for bob.
    EXPECT_EQ(m_server->userSessionPool()->userSessionCount(), 1);

    // Still alice's connection.
    client->send(CreateTextMessageRequest(client->nextRequestId(), roomId, 0,
                                          persistent_data_entities::TextMessageType::Regular,
                                          persistent_data_entities::TextMarkupType::TextPlain,
                                          QStringLiteral("still me"), QByteArray()));
    const auto event = client->expectPassingOver<TextMessageCreatedEvent>();
    ASSERT_TRUE(event);
    // The author of the new message proves the connection still acts as alice.
    EXPECT_EQ(event->textMessage().userId(), m_aliceId);
}

TEST_F(LoginEndToEndTest, PhoneLoginsFromOneDeviceShareTheSessionDesktopLoginsDoNot)
{
    // Each call opens a fresh connection, handshakes and logs alice in, returning the session id
    // or an empty array if no response came.
    const auto loginFrom = [this](ClientType clientType, const QString &deviceToken) {
        TestClient client;
        EXPECT_TRUE(client.connectTo(port()));
        client.handshake();
        client.send(LoginRequest(client.nextRequestId(), QStringLiteral("alice"),
                                 QStringLiteral("wonderland"), clientType, deviceToken, true));
        const auto response = client.expectPassingOver<LoginResponse>();
        return response ? response->userSessionId() : QByteArray();
    };
    const QByteArray phone = loginFrom(ClientType::Android, QStringLiteral("device-1"));
    // Same Android client and device token: the same session is returned.
    EXPECT_EQ(loginFrom(ClientType::Android, QStringLiteral("device-1")), phone);
    EXPECT_NE(loginFrom(ClientType::Android, QStringLiteral("device-2")), phone);
    // Another device token or another client type gives a new session.
    EXPECT_NE(loginFrom(ClientType::iOS, QStringLiteral("device-1")), phone);
    const QByteArray desktop = loginFrom(ClientType::Windows, QString());
    // Windows logins with no device token each get their own session.
    EXPECT_NE(loginFrom(ClientType::Windows, QString()), desktop);
}

// The fuzzer's finding: a server destroyed while a login's password was
// still being checked on the thread pool got the check's end afterwards,
// and the login looked its user up through the destroyed server. The
// login's handler and routine now go with the server, unanswered.
TEST_F(LoginEndToEndTest, ServerDestroyedDuringThePasswordCheckTakesTheLoginWithIt)
{
    // The handler is built directly, with no client connection behind it, so the test controls
    // each event-loop turn.
    network_message_processor::RequestHandler *handler
        = network_message_processor::createBeforeLoginRequestHandler(
            LoginRequest(1, QStringLiteral("alice"), QStringLiteral("wonderland"),
                         ClientType::Windows, QString(), true),
            m_server.get(), QByteArray());
    ASSERT_TRUE(handler);
    // Each response is counted and deleted here; the test expects none.
    int answers = 0;
    QObject::connect(handler, &network_message_processor::RequestHandler::responseCreated,
                     [&answers](Response *response) {
                         ++answers;
                         delete response;
                     });
    // QPointer turns null when its object is destroyed, so the handler's and routine's ends can be
    // checked after the server goes.
    const QPointer<QObject> watchedHandler(handler);
    handler->process();
    // The login starts in the next turn; its check's end comes in a later
    // one, which this test runs only after the server is gone.
    QCoreApplication::sendPostedEvents();
    const QPointer<QObject> watchedRoutine
        = handler->findChild<network_message_processor_impl::LoginRoutine *>();
    ASSERT_TRUE(watchedRoutine);

    // The server is destroyed while the password check may still be running on the global thread
    // pool.
    m_server.reset();
    // Waiting for the pool lets the check finish; the following sendPostedEvents delivers its end,
    // which must find nothing left to answer.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();

    EXPECT_TRUE(watchedHandler.isNull());
    EXPECT_TRUE(watchedRoutine.isNull());
    EXPECT_EQ(answers, 0);
}

} // namespace
