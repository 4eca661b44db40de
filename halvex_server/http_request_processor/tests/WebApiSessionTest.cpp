/*
 * Drives the Web API's login and logout over HTTP and checks the server's session pool along the
 * way. SetUp makes an active user alice and a suspended user suzy. The tests read the hex session
 * id from answers and cookies, and then look it up in the pool. A successful login makes a Web
 * session and sets the cookie. A failed one makes none and may clear the cookie. Logout by cookie
 * ends the session, and a session left idle for its timeout on the test clock expires.
 */
#include "WebApiFixture.h"

#include "UserSession.h"
#include "UserSessionPool.h"

#include "test_support/WaitUntil.h"

namespace {

using halvex_server_core::UserSession;
using test_support::waitUntil;

const QString loginPath = QStringLiteral("/api/v1/login");
const QString logoutPath = QStringLiteral("/api/v1/logout");
// Every answer that sets the cookie uses these attributes, including a failed login, which sets an
// empty value so the browser's cookie is cleared.
const QByteArray cookieAttributes = ";Path=/api/v1;Secure;HttpOnly;SameSite=Strict;";

class WebApiSessionTest : public WebApiFixture
{
protected:
    void SetUp() override
    {
        WebApiFixture::SetUp();
        // Users are made only when the fixture has not skipped the test.
        if (IsSkipped())
            return;
        m_aliceId = createUser("alice", "a-secret");
        // suzy's right password must still fail, which makes the "suspended user" row below a real
        // check.
        suspendUser(createUser("suzy", "s-secret"));
    }

    UserSession *sessionOf(const QByteArray &sessionHex) const
    {
        // Answers carry the id as hex, but the pool is keyed by the raw bytes, so the id is
        // decoded first; the result is null when no session has that id.
        return m_server->userSessionPool()->userSessionById(QByteArray::fromHex(sessionHex));
    }

    bool waitUntilGone(const QByteArray &sessionHex)
    {
        // Ending a session can finish after the HTTP answer, so this polls for up to 5000 ms.
        return waitUntil([&] { return !sessionOf(sessionHex); }, 5000);
    }

    qint64 m_aliceId = 0;
};

TEST_F(WebApiSessionTest, LoginMakesAWebSessionAndSetsItsCookie)
{
    const WebAnswer answer
        = post(loginPath, R"({"userName": "alice", "password": "a-secret"})", {});
    EXPECT_EQ(answer.status, 200) << answer.body.constData();
    EXPECT_EQ(answer.json.value("userId").toInteger(), m_aliceId);
    // The id is taken as bytes so it can be joined into the expected cookie and decoded by
    // sessionOf.
    const QByteArray sessionHex = answer.json.value("userSessionId").toString().toLatin1();
    EXPECT_EQ(answer.headers("Set-Cookie"),
              QList<QByteArray> {"HalvexUserSessionId=" + sessionHex + cookieAttributes});
    const UserSession *session = sessionOf(sessionHex);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->userId(), m_aliceId);
    EXPECT_EQ(session->clientType(), persistent_data_entities::ClientType::Web);
}

// A body that is no JSON is no login at all; every login that fails answers
// alike and empties the browser's cookie, and makes no session.
TEST_F(WebApiSessionTest, FailedLoginsAnswerWithoutASession)
{
    const QString failed = QStringLiteral("The username or password is invalid.");
    const struct
    {
        const char *name;
        QByteArray body;
        int status;
        QString errorText;
        bool setsCookie;
    } rows[] {
        {"empty body", "", 400, QString(), false},
        {"not JSON", "userName=alice", 400, QString(), false},
        {"empty object", "{}", 401, failed, true},
        {"array", R"(["alice", "a-secret"])", 401, failed, true},
        {"no password", R"({"userName": "alice"})", 401, failed, true},
        {"password not a string", R"({"userName": "alice", "password": 1})", 401, failed, true},
        {"wrong password", R"({"userName": "alice", "password": "a-secreT"})", 401, failed, true},
        {"unknown user", R"({"userName": "nobody", "password": "a-secret"})", 401, failed, true},
        {"suspended user", R"({"userName": "suzy", "password": "s-secret"})", 401, failed, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const WebAnswer answer = post(loginPath, row.body, {});
        // The first two rows fail as bad requests (400, no error text, cookie untouched). Every
        // other row is a failed login and answers the same way.
        EXPECT_EQ(answer.status, row.status) << answer.body.constData();
        EXPECT_EQ(answer.errorText(), row.errorText);
        EXPECT_FALSE(answer.json.contains("userSessionId"));
        EXPECT_EQ(answer.headers("Set-Cookie"),
                  row.setsCookie ? QList<QByteArray> {"HalvexUserSessionId=" + cookieAttributes}
                                 : QList<QByteArray>());
    }
    // After all nine attempts, not one session may exist in the pool.
    EXPECT_EQ(m_server->userSessionPool()->userSessionCount(), 0);
}

TEST_F(WebApiSessionTest, StaleCookieDoesNotStopALogin)
{
    const WebAnswer answer = post(loginPath, R"({"userName": "alice", "password": "a-secret"})",
                                  {"-b", "HalvexUserSessionId=zz"});
    EXPECT_EQ(answer.status, 200) << answer.body.constData();
}

TEST_F(WebApiSessionTest, LogoutByCookieEndsTheSessionAndTheCookieIsRefusedAfter)
{
    const QStringList jar = cookieJar("alice");
    const QByteArray sessionHex = webLogin("alice", "a-secret", jar);
    ASSERT_TRUE(sessionOf(sessionHex));
    // The cookie alone authenticates before logout, so the 401 below comes from the logout itself.
    ASSERT_EQ(get(statusPath, jar).status, 200);

    const WebAnswer logout = post(logoutPath, QByteArray(), jar);
    EXPECT_EQ(logout.status, 200) << logout.body.constData();
    EXPECT_EQ(logout.json, QJsonObject({{"httpStatusCode", 200}}));
    // Whether or not the server has dropped it yet, the session is over.
    const WebAnswer after = get(statusPath, jar);
    EXPECT_EQ(after.status, 401);
    EXPECT_EQ(after.errorText(), wrongBearer);
    EXPECT_TRUE(waitUntilGone(sessionHex));
}

TEST_F(WebApiSessionTest, LogoutWithoutASessionEndsNone)
{
    const QByteArray sessionHex = webLogin("alice", "a-secret");
    ASSERT_TRUE(sessionOf(sessionHex));

    // Basic credentials name no session, so this logout has nothing to end. settle gives a wrongly
    // ended session time to disappear before the checks.
    EXPECT_EQ(post(logoutPath, QByteArray(), basic("alice", "a-secret")).status, 200);
    settle(200);
    EXPECT_TRUE(sessionOf(sessionHex));
    EXPECT_EQ(get(statusPath, bearer(sessionHex)).status, 200);
}

// Each request on the session restarts its inactivity timeout; unused for
// the whole timeout, the server ends it.
TEST_F(WebApiSessionTest, WebSessionLivesWhileUsedAndExpiresUnused)
{
    // The setting is in seconds; it is widened to 64 bits before being multiplied into
    // milliseconds.
    const qint64 timeoutMillis = qint64(m_server->settings().webApiSessionTimeoutInSec()) * 1000;
    const QStringList jar = cookieJar("alice");
    const QByteArray sessionHex = webLogin("alice", "a-secret", jar);
    ASSERT_TRUE(sessionOf(sessionHex));

    // Together these pass the timeout: only the touches keep the session.
    for (const QStringList &credentials : {jar, bearer(sessionHex), jar}) {
        // Each gap is one second short of the timeout, yet the three gaps add up to nearly three
        // timeouts, so only the requests keep the session alive.
        m_clock.advance(timeoutMillis - 1000);
        settle(200); // the timer's ticks come and go
        const WebAnswer answer = get(statusPath, credentials);
        ASSERT_EQ(answer.status, 200) << answer.body.constData();
    }

    // A full timeout passes with no request, so the expirer must end the session.
    m_clock.advance(timeoutMillis);
    EXPECT_TRUE(waitUntilGone(sessionHex));
    const WebAnswer expired = get(statusPath, jar);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.errorText(), wrongBearer);
}

} // namespace
