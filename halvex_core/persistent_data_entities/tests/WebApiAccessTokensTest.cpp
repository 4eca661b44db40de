/*
 * Tests the set of web API access tokens. Its blob is an ArgList with one serialized token per
 * user, ordered by user id. The set keeps one token per user, maps a token hash to its owner's id
 * (or -1) and refuses expired tokens. A malformed blob logs exactly one bare "Wrong args" critical
 * line. The fixture captures log output, so each test counts critical lines, and the counts add up
 * within a test.
 */
#include "server_properties/WebApiAccessTokens.h"

#include "serialization/ArgList.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QCryptographicHash>

namespace {

using namespace persistent_data_entities;

class WebApiAccessTokensTest : public test_support::LogCapturingTest
{
protected:
    // Tokens are handled as SHA-1 hashes of their text, so each test refers to a token by the hash
    // of a short word.
    static QByteArray hashOf(const char *token)
    {
        return QCryptographicHash::hash(token, QCryptographicHash::Sha1);
    }
};

TEST_F(WebApiAccessTokensTest, BlobIsOrderedByUserAndFindsEveryOwnerAfterReading)
{
    WebApiAccessTokens tokens;
    tokens.insert(WebApiAccessToken(7, -1, hashOf("seven")));
    // User 3 is inserted after user 7, yet the blob's first entry below belongs to user 3, which
    // shows ordering by user id rather than insertion.
    tokens.insert(WebApiAccessToken(3, 1000, hashOf("three")));

    ArgList args;
    ASSERT_TRUE(ArgList::fromByteArray(tokens.toByteArray(), &args));
    ASSERT_EQ(args.count(), 2);
    QByteArray first;
    ASSERT_TRUE(args.getByteArray(0, &first));
    EXPECT_EQ(WebApiAccessToken::fromByteArray(first), WebApiAccessToken(3, 1000, hashOf("three")));

    const WebApiAccessTokens read = WebApiAccessTokens::fromByteArray(tokens.toByteArray());
    EXPECT_EQ(read.userIdToTokenMap(), tokens.userIdToTokenMap());
    EXPECT_EQ(read.userIdByTokenHash(hashOf("seven")), 7);
    EXPECT_EQ(read.userIdByTokenHash(hashOf("three")), 3);
    // An unknown hash yields -1, in a read set as in an empty one.
    EXPECT_EQ(read.userIdByTokenHash(hashOf("other")), -1);
    EXPECT_EQ(WebApiAccessTokens().userIdByTokenHash(hashOf("other")), -1);
    EXPECT_EQ(read.toString(), "WebApiAccessTokens[m_userIdToTokenMap.size()=2]");
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(WebApiAccessTokensTest, ARenewedTokenRevokesTheOldOne)
{
    WebApiAccessTokens tokens;
    tokens.insert(WebApiAccessToken(3, -1, hashOf("old")));
    // A second token for the same user replaces the first, so the old hash no longer resolves and
    // only one entry remains.
    tokens.insert(WebApiAccessToken(3, -1, hashOf("new")));

    EXPECT_EQ(tokens.userIdToTokenMap().size(), 1);
    EXPECT_EQ(tokens.userIdByTokenHash(hashOf("new")), 3);
    EXPECT_EQ(tokens.userIdByTokenHash(hashOf("old")), -1);
    EXPECT_EQ(WebApiAccessTokens::fromByteArray(tokens.toByteArray()).userIdToTokenMap(),
              tokens.userIdToTokenMap());
}

TEST_F(WebApiAccessTokensTest, ReplacingOneUsersTokenKeepsAnotherUsersEqualHash)
{
    WebApiAccessTokens tokens;
    tokens.insert(WebApiAccessToken(3, -1, hashOf("shared")));
    tokens.insert(WebApiAccessToken(4, -1, hashOf("shared")));
    // Replacing user 3's token must not remove the shared hash's mapping to user 4, which still
    // owns it.
    tokens.insert(WebApiAccessToken(3, -1, hashOf("fresh")));
    EXPECT_EQ(tokens.userIdByTokenHash(hashOf("shared")), 4);
    EXPECT_EQ(tokens.userIdByTokenHash(hashOf("fresh")), 3);
}

TEST_F(WebApiAccessTokensTest, TheBearerCheckRefusesAnExpiredToken)
{
    WebApiAccessTokens tokens;
    tokens.insert(WebApiAccessToken(3, 5000, hashOf("three")));
    tokens.insert(WebApiAccessToken(4, -1, hashOf("four")));
    tokens.insert(WebApiAccessToken(5, 0, hashOf("five")));
    // An expiry of 5000 is valid at 4999 and refused from 5000 on; an expiry of -1 and an expiry
    // of 0 both still resolve at 90000.
    const struct
    {
        const char *token;
        qint64 nowUtcMillis;
        qint64 userId;
    } cases[] = {
        {"three", 4999, 3}, {"three", 5000, -1}, {"three", 90000, -1},
        {"four", 90000, 4}, {"five", 90000, 5},  {"other", 0, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tokens.userIdByTokenHash(hashOf(c.token), c.nowUtcMillis), c.userId)
                << c.token << " at " << c.nowUtcMillis;
}

TEST_F(WebApiAccessTokensTest, UnreadableBlobs)
{
    const QByteArray good = WebApiAccessToken(1, -1, hashOf("one")).toByteArray();

    ArgList secondIsInt64;
    secondIsInt64.appendByteArray(good);
    secondIsInt64.appendInt64(2);
    // An int64 entry where a token blob belongs discards the whole set, not just that entry.
    EXPECT_TRUE(WebApiAccessTokens::fromByteArray(secondIsInt64.toByteArray())
                    .userIdToTokenMap()
                    .isEmpty());
    EXPECT_EQ(criticalCountStartingWith("Wrong args"), 1);

    ArgList secondIsGarbage;
    secondIsGarbage.appendByteArray(good);
    secondIsGarbage.appendByteArray("garbage");
    // A byte-array entry that is no token is skipped while user 1 survives, and it logs the second
    // critical line of this test.
    const WebApiAccessTokens read
        = WebApiAccessTokens::fromByteArray(secondIsGarbage.toByteArray());
    EXPECT_EQ(read.userIdToTokenMap().keys(), QList<qint64>({1}));
    EXPECT_EQ(criticalCountStartingWith("Wrong args"), 2);

    WebApiAccessTokens untouched;
    untouched.insert(WebApiAccessToken(5, -1, hashOf("five")));
    // The overload with a target returns false for a blob that does not parse and leaves the
    // target's contents as they were.
    EXPECT_FALSE(WebApiAccessTokens::fromByteArray("\xff", &untouched));
    EXPECT_EQ(untouched.userIdByTokenHash(hashOf("five")), 5);
}

TEST_F(WebApiAccessTokensTest, UnreadableBlobsNeverLogBytesOfAHash)
{
    const QByteArray hash = hashOf("secret");
    ArgList userIdAsInt32;
    userIdAsInt32.appendInt32(3);
    userIdAsInt32.appendInt64(-1);
    userIdAsInt32.appendByteArray(hash);
    ArgList setWithAnInt64;
    setWithAnInt64.appendByteArray(WebApiAccessToken(3, -1, hash).toByteArray());
    setWithAnInt64.appendInt64(4);

    struct Case
    {
        const char *name;
        // Both lambdas below capture nothing, so they convert to this plain function pointer.
        void (*read)(const QByteArray &);
        QByteArray blob;
    };
    const QList<Case> cases = {
        {"token with a mistyped user id",
         [](const QByteArray &blob) { WebApiAccessToken::fromByteArray(blob); },
         userIdAsInt32.toByteArray()},
        {"set with an entry that is no token",
         [](const QByteArray &blob) { WebApiAccessTokens::fromByteArray(blob); },
         setWithAnInt64.toByteArray()},
    };
    for (const Case &c : cases) {
        // Clearing before each case makes the count of one critical line per case, not cumulative.
        logs().clear();
        c.read(c.blob);
        const auto lines = logs().linesOfType(QtCriticalMsg);
        ASSERT_EQ(lines.size(), 1) << c.name;
        // The whole line must equal "Wrong args", so no byte of the secret hash can appear in the
        // log.
        EXPECT_EQ(lines.first().text, QStringLiteral("Wrong args")) << c.name;
    }
}

TEST_F(WebApiAccessTokensTest, NullToken)
{
    EXPECT_TRUE(WebApiAccessToken().toByteArray().isEmpty());
    // Reading an empty blob gives the null token and logs one "Wrong args" line.
    EXPECT_TRUE(WebApiAccessToken::fromByteArray({}).isNull());
    EXPECT_EQ(criticalCountStartingWith("Wrong args"), 1);

    WebApiAccessTokens tokens;
    // Inserting a null token is refused with a critical log starting "token.isNull()" and leaves
    // the map empty.
    tokens.insert(WebApiAccessToken());
    EXPECT_TRUE(tokens.userIdToTokenMap().isEmpty());
    EXPECT_EQ(criticalCountStartingWith("token.isNull()"), 1);
}

} // namespace
