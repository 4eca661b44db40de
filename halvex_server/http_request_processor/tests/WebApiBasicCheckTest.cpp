#include "WebApiFixture.h"

#include "HttpRequestContext.h"
#include "HttpRequestProcessor.h"
#include "HttpServer.h"
#include "TestClient.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"
#include "prime/Clock.h"
#include "users/User.h"
#include "users/UserPassword.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using halvex_test_client::HttpReply;

// Basic passwords are checked on the thread pool, one check at a time per
// connection: what a connection sends behind a running check waits for it.
class WebApiBasicCheckTest : public WebApiFixture
{
protected:
    void SetUp() override
    {
        WebApiFixture::SetUp();
        if (IsSkipped())
            return;
        m_aliceId = createUser("alice", "a-secret");
        m_suzyId = createUser("suzy", "s-secret");
        suspendUser(m_suzyId);
        settleDataSync();
    }

    static QByteArray basicStatusRequest(const QByteArray &userColonPassword)
    {
        return "GET " + statusPath.toLatin1() + " HTTP/1.1\r\nAuthorization: Basic "
            + userColonPassword.toBase64() + "\r\n\r\n";
    }

    static QByteArray bearerStatusRequest(const QByteArray &sessionHex)
    {
        return "GET " + statusPath.toLatin1() + " HTTP/1.1\r\nAuthorization: Bearer " + sessionHex
            + "\r\n\r\n";
    }

    qint64 m_aliceId = 0;
    qint64 m_suzyId = 0;
};

// One write, many requests: each answer is the one its own credentials
// earn, in the order sent, whether or not a check ran before it.
TEST_F(WebApiBasicCheckTest, PipelinedChecksOnOneConnectionAreAnsweredInOrder)
{
    const QByteArray sessionHex = createWebSession(m_aliceId).toHex();
    const struct
    {
        const char *name;
        QByteArray request;
        int status;
        QString errorText;
    } rows[] {
        {"wrong password", basicStatusRequest("alice:wrong"), 401, "Invalid password"},
        {"right password behind a running check", basicStatusRequest("alice:a-secret"), 200, {}},
        {"session behind a running check", bearerStatusRequest(sessionHex), 200, {}},
        {"nobody, checked against a stand-in", basicStatusRequest("nobody:x"), 401,
         "No such user \"nobody\""},
        {"suspended user, right password", basicStatusRequest("suzy:s-secret"), 401,
         "User status must be active for user \"suzy\""},
        {"suspended user, wrong password", basicStatusRequest("suzy:wrong"), 401,
         "Invalid password"},
        {"right password last", basicStatusRequest("alice:a-secret"), 200, {}},
    };
    const auto client = connectedClient();
    ASSERT_TRUE(client);
    QByteArray all;
    for (const auto &row : rows)
        all += row.request;
    client->sendRaw(all);

    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<HttpReply> reply = client->nextHttpResponse();
        ASSERT_TRUE(reply);
        const QJsonObject json = QJsonDocument::fromJson(reply->body).object();
        EXPECT_EQ(reply->statusCode, row.status) << reply->body.constData();
        EXPECT_EQ(json.value("errorText").toString(), row.errorText);
        if (row.status == 200) {
            EXPECT_EQ(json.value("userId").toInteger(), m_aliceId);
        }
    }
}

// A password changed while its check runs decides: the check was made
// against the old stored text.
TEST_F(WebApiBasicCheckTest, PasswordChangedDuringTheCheckRefusesTheOldOne)
{
    using persistent_data_entities::User;
    // Heard right after the processor has started the check.
    QObject::connect(m_httpProcessor->findChild<HttpServer *>(), &HttpServer::httpRequest,
                     m_httpProcessor, [this] {
                         engine::UserEngine *users = m_engine->userEngine();
                         const User user = users->findUserByUserId(m_aliceId);
                         users->updateUser(User(
                             user.userId(), user.userName(),
                             persistent_data_entities::UserPassword::storedFormOfPassword(
                                 "a-newer-secret"),
                             user.status(), user.isAdmin(), user.properties(),
                             user.createdUtcMillis(), Clock::current().utcMillis()));
                     });
    const auto client = connectedClient();
    ASSERT_TRUE(client);
    client->sendRaw(basicStatusRequest("alice:a-secret"));

    const std::optional<HttpReply> reply = client->nextHttpResponse();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->statusCode, 401) << reply->body.constData();
    EXPECT_EQ(QJsonDocument::fromJson(reply->body).object().value("errorText").toString(),
              "Invalid password");
}

// Connections that close while their checks run (and requests wait behind
// them) leave nothing behind that answers into a closed connection.
TEST_F(WebApiBasicCheckTest, ConnectionsClosedDuringTheirChecksAreForgotten)
{
    for (int i = 0; i < 8; ++i) {
        auto client = connectedClient();
        ASSERT_TRUE(client);
        client->sendRaw(basicStatusRequest("alice:wrong") + basicStatusRequest("alice:a-secret"));
        passBytesOn();
        client.reset();
    }
    settle(200);

    // The wrong passwords have used up alice's tries from this address,
    // their checks counted though nobody heard their answers; they come
    // back with time.
    EXPECT_EQ(get(statusPath, basic("alice", "a-secret")).status, 401);
    const halvex_server_core::LoginThrottleLimits &limits
        = m_server->settings().loginThrottleLimits();
    m_clock.advance(limits.burstTries * limits.refillIntervalMillis);
    EXPECT_EQ(get(statusPath, basic("alice", "a-secret")).status, 200);
}

} // namespace
