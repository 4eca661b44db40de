/*
 * Tests the Web API's ways of proving who a caller is: the login's JSON, Basic passwords, Bearer
 * session ids and access tokens, and the session cookie. SetUp makes four users, then logs root in
 * over the binary protocol and keeps that client for the whole test, since access tokens are
 * renewed through it. Password work is measured by the difference in
 * Pbkdf2Hash::verificationCount() across a step, which shows that failed logins cost the same and
 * that throttled tries run no check. Refusals are checked by status, error text and log contents,
 * and token lifetimes by advancing m_clock.
 */
#include "WebApiFixture.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "server_properties/WebApiAccessToken.h"
#include "server_properties/WebApiAccessTokens.h"
#include "messages/sessions/LoginResponse.h"
#include "users/User.h"

#include "Pbkdf2Hash.h"

#include <QCryptographicHash>

#include <functional>
#include <vector>

namespace {

using halvex_test_client::TestClient;

// Shared by every row in which no credentials are found: no header at all, or a cookie that is not
// hex, is empty or has another name.
const QString cookieExpected
    = QStringLiteral("The Authorization HTTP-header or HalvexUserSessionId cookie expected");

// alice is active, suzy suspended, and colon's password holds colons; root,
// an administrator, renews tokens over the binary protocol.
class WebApiAuthTest : public WebApiFixture
{
protected:
    void SetUp() override
    {
        WebApiFixture::SetUp();
        // When the base fixture skips the test, no users are made and root never logs in.
        if (IsSkipped())
            return;
        m_aliceId = createUser("alice", "a-secret");
        m_suzyId = createUser("suzy", "s-secret");
        createUser("colon", "pass:word:");
        createUser("root", "r-secret", true);
        // Runs after all four users exist and before the first login uses them.
        settleDataSync();
        m_root = loggedInClient("root", "r-secret");
        ASSERT_TRUE(m_root);
    }

    void TearDown() override
    {
        // The binary client is released before the base fixture's own teardown runs.
        m_root.reset();
        WebApiFixture::TearDown();
    }

    // A token that the binary protocol cannot make: one of a user that
    // does not exist.
    QByteArray storedTokenOf(qint64 userId)
    {
        // Sixteen bytes, so the Bearer is 32 hex characters; only the SHA-1 of the raw bytes is
        // stored, and the server must hash the decoded Bearer to find it.
        const QByteArray token = QByteArray(16, 'u');
        engine::ServerPropertyEngine *properties = m_engine->serverPropertyEngine();
        persistent_data_entities::WebApiAccessTokens tokens = properties->webApiAccessTokens();
        // Added beside any tokens already stored, for a user id that need not exist.
        tokens.insert(persistent_data_entities::WebApiAccessToken(
            userId, -1, QCryptographicHash::hash(token, QCryptographicHash::Sha1)));
        properties->setWebApiAccessTokens(tokens);
        return token.toHex();
    }

    void expectAuthenticated(const WebAnswer &answer, qint64 userId, const QByteArray &sessionHex)
    {
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        // sessionHex is empty for access tokens and Basic, so userSessionId must come back empty
        // for them.
        EXPECT_EQ(answer.json.value("userId").toInteger(), userId);
        EXPECT_EQ(answer.json.value("userSessionId").toString().toLatin1(), sessionHex);
    }

    qint64 m_aliceId = 0;
    qint64 m_suzyId = 0;
    std::unique_ptr<TestClient> m_root;
};

// Whether a user name exists, or its account is active, does not show in
// the work a failed login costs: each checks one password hash.
TEST_F(WebApiAuthTest, EveryFailedLoginChecksOneHashWhetherTheUserExistsOrNot)
{
    // Suspended here, so her right password is still refused.
    suspendUser(m_suzyId);
    const struct
    {
        const char *name;
        std::function<WebAnswer()> send;
    } rows[] {
        {"login, wrong password", [&] { return webLoginAnswer("alice", "wrong"); }},
        {"login, unknown user", [&] { return webLoginAnswer("nobody", "a-secret"); }},
        {"login, suspended user", [&] { return webLoginAnswer("suzy", "s-secret"); }},
        {"Basic, wrong password", [&] { return get(statusPath, basic("alice", "wrong")); }},
        {"Basic, unknown user", [&] { return get(statusPath, basic("nobody", "a-secret")); }},
        {"Basic, suspended user", [&] { return get(statusPath, basic("suzy", "s-secret")); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Exactly one verification per row, whether the name is known, unknown or suspended.
        const quint64 before = Pbkdf2Hash::verificationCount();
        EXPECT_EQ(row.send().status, 401);
        EXPECT_EQ(Pbkdf2Hash::verificationCount() - before, 1u);
    }
}

// One bound for a name from an address on every road: past it, a try is
// answered as a wrong password is, even with the right one, and unchecked.
// Other names from the address are not slowed.
TEST_F(WebApiAuthTest, PastTheBoundEveryRoadAnswersAsAWrongPasswordUnchecked)
{
    // These three wrong tries, on the login, Basic and binary roads, give the answers to compare
    // against and count toward alice's bound. The loop starts at 4 so the total reaches
    // burstTries: with a bound of 5 it sends two more.
    const WebAnswer wrongLogin = webLoginAnswer("alice", "wrong");
    const WebAnswer wrongBasic = get(statusPath, basic("alice", "wrong"));
    const auto client = handshakenClient();
    ASSERT_TRUE(client);
    const auto wrongBinary = client->login("alice", "wrong");
    ASSERT_TRUE(wrongBinary);
    for (int i = 4; i <= m_server->settings().loginThrottleLimits().burstTries; ++i)
        ASSERT_EQ(webLoginAnswer("alice", "wrong").status, 401);

    // From here on no verification may run for alice, even with her right password.
    const quint64 before = Pbkdf2Hash::verificationCount();
    const WebAnswer login = webLoginAnswer("alice", "a-secret");
    EXPECT_EQ(login.status, wrongLogin.status);
    EXPECT_EQ(login.body, wrongLogin.body);
    // The right password past the bound must not set a session cookie where a wrong one would not.
    EXPECT_EQ(login.headers("Set-Cookie"), wrongLogin.headers("Set-Cookie"));
    const WebAnswer basicAnswer = get(statusPath, basic("alice", "a-secret"));
    EXPECT_EQ(basicAnswer.status, wrongBasic.status);
    EXPECT_EQ(basicAnswer.body, wrongBasic.body);
    const auto binary = client->login("alice", "a-secret");
    ASSERT_TRUE(binary);
    EXPECT_EQ(binary->status(), wrongBinary->status());
    EXPECT_EQ(binary->userId(), wrongBinary->userId());
    EXPECT_EQ(binary->userSessionId(), wrongBinary->userSessionId());
    // The binary answer must match the wrong try field by field, error code included.
    EXPECT_EQ(binary->error().errorCode(), wrongBinary->error().errorCode());
    EXPECT_EQ(Pbkdf2Hash::verificationCount(), before);

    // Other names from the same address, on Basic and on the login, are still served.
    EXPECT_EQ(get(statusPath, basic("colon", "pass:word:")).status, 200);
    EXPECT_FALSE(webLogin("root", "r-secret").isEmpty());
}

// Guesses sent at once on many connections are counted as their checks
// start, on both Web roads: five are checked, the others are answered as
// wrong passwords, unchecked.
TEST_F(WebApiAuthTest, ABurstOfGuessesAtOnceHashesAtMostFiveOnEachWebRoad)
{
    // Fifty connections, each sending one guess.
    constexpr int simultaneousGuesses = 50;
    // Content-Length is taken from the JSON itself, so each request is complete in one write.
    const auto loginRequest = [](const QByteArray &json) {
        return "POST /api/v1/login HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(json.size()) + "\r\n\r\n" + json;
    };
    const struct
    {
        const char *road;
        QByteArray guess;
        QByteArray right;
    } rows[] = {
        {"login", loginRequest(R"({"userName":"alice","password":"guess"})"),
         loginRequest(R"({"userName":"alice","password":"a-secret"})")},
        {"Basic", "GET " + statusPath.toLatin1() + " HTTP/1.1\r\nAuthorization: Basic "
                      + QByteArray("colon:guess").toBase64() + "\r\n\r\n",
         "GET " + statusPath.toLatin1() + " HTTP/1.1\r\nAuthorization: Basic "
             + QByteArray("colon:pass:word:").toBase64() + "\r\n\r\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.road);
        std::vector<std::unique_ptr<TestClient>> clients;
        for (int i = 0; i < simultaneousGuesses; ++i) {
            clients.push_back(connectedClient());
            ASSERT_TRUE(clients.back());
        }
        // Read after all connections are made, so only the guesses' checks are counted.
        const quint64 before = Pbkdf2Hash::verificationCount();
        // All guesses go out before any reply is read, so their checks overlap.
        for (const auto &client : clients)
            client->sendRaw(row.guess);
        for (const auto &client : clients) {
            const std::optional<halvex_test_client::HttpReply> reply = client->nextHttpResponse();
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->statusCode, 401);
        }
        // Five checks out of fifty guesses; the rest were answered without hashing.
        EXPECT_EQ(Pbkdf2Hash::verificationCount() - before, 5u);

        // Once the bound is reached, even the right password on a guessing connection is refused
        // and adds no check.
        clients.front()->sendRaw(row.right);
        const std::optional<halvex_test_client::HttpReply> reply
            = clients.front()->nextHttpResponse();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->statusCode, 401);
        EXPECT_EQ(Pbkdf2Hash::verificationCount() - before, 5u);
    }
}

TEST_F(WebApiAuthTest, EachKindOfCredentialsNamesItsUserAndSession)
{
    const QByteArray sessionHex = webLogin("alice", "a-secret", cookieJar("alice"));
    // A login session id is 64 hex characters, an access token 32.
    ASSERT_EQ(sessionHex.size(), 64);
    // Renewed with an expiry of 0, which the token row below still accepts.
    const QByteArray tokenHex = renewedToken(*m_root, m_aliceId, 0);
    ASSERT_EQ(tokenHex.size(), 32);

    const struct
    {
        const char *name;
        QStringList credentials;
        // The userSessionId expected in the answer: lower-case hex even when it is sent in upper
        // case, and empty for tokens and Basic.
        QByteArray sessionHex;
    } rows[] {
        {"Bearer of the session", bearer(sessionHex), sessionHex},
        {"scheme in lower case", {"-H", "Authorization: bearer " + sessionHex}, sessionHex},
        {"session id in upper-case hex", bearer(sessionHex.toUpper()), sessionHex},
        {"cookie of the login", cookieJar("alice"), sessionHex},
        {"access token", bearer(tokenHex), QByteArray()},
        {"Basic", basic("alice", "a-secret"), QByteArray()},
        {"Basic scheme in capitals",
         {"-H", "Authorization: BASIC " + QByteArray("alice:a-secret").toBase64()},
         QByteArray()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        expectAuthenticated(get(statusPath, row.credentials), m_aliceId, row.sessionHex);
    }
}

TEST_F(WebApiAuthTest, BasicSplitsAtTheFirstColonSoPasswordsMayHoldColons)
{
    // The user is "colon", and the password is everything after the first colon.
    const WebAnswer answer = get(statusPath, basic("colon", "pass:word:"));
    EXPECT_EQ(answer.status, 200) << answer.body.constData();
}

TEST_F(WebApiAuthTest, RefusedCredentialsAreAnsweredWithTheirStatusAndText)
{
    // Renewed before suzy is suspended, so the token is known but its user is not active.
    const QByteArray suzysToken = renewedToken(*m_root, m_suzyId, 0);
    ASSERT_FALSE(suzysToken.isEmpty());
    suspendUser(m_suzyId);
    // No user has id 4242, so this token names a user that is gone.
    const QByteArray ghostToken = storedTokenOf(4242);
    // Neither the password's hash nor the stored text may pass as a password: Basic must verify
    // what is sent, not compare it with what is stored.
    const QString suzysHash = persistent_data_entities::User::passwordHashFromPassword("s-secret");
    const QString suzysStoredText
        = m_engine->userEngine()->findUserByUserId(m_suzyId).passwordHash();

    const struct
    {
        const char *name;
        QStringList credentials;
        int status;
        QString errorText;
    } rows[] {
        {"nothing", {}, 400, cookieExpected},
        {"scheme without credentials",
         {"-H", "Authorization: Bearer"},
         400,
         "Malformed the Authorization HTTP-header value"},
        {"unknown scheme",
         {"-H", "Authorization: Digest abc"},
         400,
         "Unsupported Authorization scheme: Digest"},
        {"Bearer of odd length", bearer("abc"), 400, "The Bearer must be in hex format"},
        {"Bearer not hex", bearer("zz00"), 400, "The Bearer must be in hex format"},
        {"Bearer with a blank inside", bearer("00 11"), 400, "The Bearer must be in hex format"},
        {"Bearer unknown", bearer(QByteArray(32, 'a')), 401, wrongBearer},
        {"token of a user that is gone", bearer(ghostToken), 401, "User not found by userId=4242."},
        {"token of a suspended user", bearer(suzysToken), 401,
         "User status must be active for user suzy"},
        {"Basic without a colon",
         {"-H", "Authorization: Basic " + QByteArray("alice").toBase64()},
         401,
         "Invalid authentication parameters"},
        {"Basic of nobody", basic("nobody", "x"), 401, "No such user \"nobody\""},
        {"Basic with a wrong password", basic("alice", "wrong"), 401, "Invalid password"},
        {"Basic with the password's SHA-1 as password", basic("suzy", suzysHash), 401,
         "Invalid password"},
        {"Basic with the stored text as password", basic("suzy", suzysStoredText), 401,
         "Invalid password"},
        {"Basic of a suspended user", basic("suzy", "s-secret"), 401,
         "User status must be active for user \"suzy\""},
        {"Basic of a suspended user, wrong password", basic("suzy", "wrong"), 401,
         "Invalid password"},
        {"cookie that is not hex", {"-b", "HalvexUserSessionId=xyz"}, 400, cookieExpected},
        {"empty cookie", {"-b", "HalvexUserSessionId="}, 400, cookieExpected},
        {"cookie of another name", {"-b", "SessionId=00"}, 400, cookieExpected},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const WebAnswer answer = get(statusPath, row.credentials);
        EXPECT_EQ(answer.status, row.status) << answer.body.constData();
        EXPECT_EQ(answer.errorText(), row.errorText);
        // Each refusal repeats its status as httpStatusCode in the JSON body and never carries a
        // userId.
        EXPECT_EQ(answer.json.value("httpStatusCode").toInt(), row.status);
        EXPECT_FALSE(answer.json.contains("userId"));
    }
}

// Credentials are secrets: a malformed one is logged by its length only.
TEST_F(WebApiAuthTest, MalformedCredentialsAreLoggedWithoutTheirValue)
{
    const QByteArray sessionHex = webLogin("alice", "a-secret");
    ASSERT_FALSE(sessionHex.isEmpty());
    // One digit changed into a letter that is no digit: nearly the secret.
    const QByteArray nearlySession = sessionHex.left(63) + 'g';
    // Cleared so that only the two requests below are looked at.
    logs().clear();

    EXPECT_EQ(get(statusPath, bearer(nearlySession)).status, 400);
    EXPECT_EQ(get(statusPath, {"-b", "HalvexUserSessionId=" + nearlySession}).status, 400);

    // Of the two malformed requests, exactly one logs this critical line.
    EXPECT_EQ(criticalCountStartingWith("Cannot parse userSessionIdHex:"), 1)
        << qPrintable(logs().dump());
    // No part of the near-secret, beyond its length, may reach the logs.
    EXPECT_FALSE(logs().dump().contains(QString::fromLatin1(sessionHex.left(63))))
        << qPrintable(logs().dump());
}

TEST_F(WebApiAuthTest, PresentAuthorizationHeaderWinsOverTheCookie)
{
    ASSERT_FALSE(webLogin("alice", "a-secret", cookieJar("alice")).isEmpty());
    // The cookie holds a valid session but the wrong Basic password decides the answer.
    const WebAnswer answer = get(statusPath, cookieJar("alice") + basic("alice", "wrong"));
    EXPECT_EQ(answer.status, 401);
    EXPECT_EQ(answer.errorText(), "Invalid password");
}

TEST_F(WebApiAuthTest, AccessTokenPassesUntilItsExpiryAndNotAfter)
{
    // The token expires 60000 ms after the test clock's current time.
    const qint64 expiry = m_clock.utcMillis() + 60000;
    const QByteArray tokenHex = renewedToken(*m_root, m_aliceId, expiry);
    ASSERT_FALSE(tokenHex.isEmpty());

    expectAuthenticated(get(statusPath, bearer(tokenHex)), m_aliceId, QByteArray());
    // After this the clock stands one millisecond before the expiry, so the token still passes.
    m_clock.advance(59999);
    expectAuthenticated(get(statusPath, bearer(tokenHex)), m_aliceId, QByteArray());
    m_clock.advance(1); // the expiry itself
    const WebAnswer expired = get(statusPath, bearer(tokenHex));
    EXPECT_EQ(expired.status, 401);
    // An expired token is answered just as an unknown Bearer is.
    EXPECT_EQ(expired.errorText(), wrongBearer);
}

TEST_F(WebApiAuthTest, RenewedTokenReplacesTheOneBefore)
{
    const QByteArray first = renewedToken(*m_root, m_aliceId, 0);
    const QByteArray second = renewedToken(*m_root, m_aliceId, 0);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_NE(first, second);
    // The second renewal makes the first token fail.
    EXPECT_EQ(get(statusPath, bearer(first)).status, 401);
    EXPECT_EQ(get(statusPath, bearer(second)).status, 200);
    // The token's hex may not appear anywhere in the logs.
    EXPECT_FALSE(logs().dump().contains(QString::fromLatin1(second))) << qPrintable(logs().dump());
}

} // namespace
