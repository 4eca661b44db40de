/*
 * Tests the byte and text forms of ResponseError, how its reader copes with malformed input, and
 * two other protocol helpers: request id allocation and the session id hash. Each test runs under
 * LogCapturingTest, so it can count the critical log lines the code under test writes and compare
 * them with what each case expects. The reading cases show that every input, however broken, still
 * yields a ResponseError, and that a refused input leaves exactly one critical line whose start
 * names the trouble.
 */
#include "framework/Request.h"
#include "framework/ResponseError.h"
#include "messages/sessions/UserSessionIdHash.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QCryptographicHash>
#include <QSet>

#include <thread>

using namespace client_server_protocol;

namespace {

class ResponseErrorTest : public test_support::LogCapturingTest
{
};

// Builds an ArgList through the callback and returns its serialized bytes, so that a case can
// state its input entry by entry instead of as raw bytes.
QByteArray argBytes(const std::function<void(ArgList &)> &fill)
{
    ArgList args;
    fill(args);
    return args.toByteArray();
}

TEST_F(ResponseErrorTest, byteFormCarriesCodeAndTextExceptForNoError)
{
    EXPECT_EQ(ResponseError(QStringLiteral("x")).toByteArray(),
              QByteArray::fromHex("02011a0100000078"));
    // The no-error value serializes to an empty array, so an empty byte array is how success
    // travels.
    EXPECT_EQ(ResponseError().toByteArray(), QByteArray());

    const ResponseError back = ResponseError::fromByteArray(ResponseError(QStringLiteral("x")).toByteArray());
    EXPECT_EQ(back.errorCode(), ResponseErrorCode::CommonError);
    EXPECT_EQ(back.errorText(), QStringLiteral("x"));
    // A well-formed round trip must write no critical line.
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(ResponseErrorTest, readingNeverFailsAndLogsWhatItRefuses)
{
    struct Case
    {
        const char *description;
        QByteArray bytes;
        ResponseErrorCode expectedCode;
        QString expectedText;
        QString expectedLogPrefix; // empty: nothing logged
    };
    // Empty input is success and logs nothing. Bytes that are no ArgList, text before the code, or
    // a code without its text all give NoError with one log line. Codes 7 and -1 fall back to
    // CommonError but keep their text. An entry after code 3 and its text is ignored silently.
    const QList<Case> cases = {
            {"empty", QByteArray(), ResponseErrorCode::NoError, QString(), QString()},
            {"no ArgList", QByteArray("\xff", 1), ResponseErrorCode::NoError, QString(),
             QStringLiteral("Invalid serializedResponseError")},
            {"text first", argBytes([](ArgList &a) { a.appendString(QStringLiteral("x")); }),
             ResponseErrorCode::NoError, QString(), QStringLiteral("\"Wrong args; it=ArgReader[")},
            {"code only", argBytes([](ArgList &a) { a.appendInt8(1); }),
             ResponseErrorCode::NoError, QString(), QStringLiteral("\"Wrong args; it=ArgReader[")},
            {"code 7", argBytes([](ArgList &a) { a.appendInt8(7); a.appendString(QStringLiteral("t")); }),
             ResponseErrorCode::CommonError, QStringLiteral("t"), QStringLiteral("Unexpected value: 7")},
            {"code -1", argBytes([](ArgList &a) { a.appendInt8(-1); a.appendString(QStringLiteral("t")); }),
             ResponseErrorCode::CommonError, QStringLiteral("t"), QStringLiteral("Unexpected value: -1")},
            {"server error and an extra entry", argBytes([](ArgList &a) {
                 a.appendInt8(3);
                 a.appendString(QStringLiteral("t"));
                 a.appendBool(true);
             }),
             ResponseErrorCode::ServerError, QStringLiteral("t"), QString()},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.description);
        // Cleared per case, so each count covers only this case's decode.
        logs().clear();
        const ResponseError error = ResponseError::fromByteArray(testCase.bytes);
        EXPECT_EQ(error.errorCode(), testCase.expectedCode);
        EXPECT_EQ(error.errorText(), testCase.expectedText);
        // An empty prefix means no critical line at all; otherwise exactly one line must start
        // with the prefix, and the whole log is printed if it does not.
        if (testCase.expectedLogPrefix.isEmpty())
            EXPECT_EQ(criticalCount(), 0);
        else
            EXPECT_EQ(criticalCountStartingWith(testCase.expectedLogPrefix), 1) << qPrintable(logs().dump());
    }
}

TEST_F(ResponseErrorTest, textFormNamesTheCode)
{
    EXPECT_EQ(ResponseError(QStringLiteral("x")).toString(),
              QStringLiteral("ResponseError[m_errorCode.name()=CommonError, m_errorText=x]"));
    // An unknown code names itself by its number and writes one critical line about the unexpected
    // value.
    EXPECT_EQ(ResponseErrorCode(qint8(9)).name(), QStringLiteral("9"));
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unexpected m_value:")), 1);
}

// Two threads draw 10000 ids each at the same time. The union holding all 20000 shows that no id
// was handed out twice, and the last check shows that one thread's last id is above its first.
TEST_F(ResponseErrorTest, concurrentRequestIdsAreDistinct)
{
    constexpr int idsPerThread = 10000;
    QList<int> first(idsPerThread);
    QList<int> second(idsPerThread);
    std::thread a([&] { for (int &id : first) id = Request::nextRequestId(); });
    std::thread b([&] { for (int &id : second) id = Request::nextRequestId(); });
    a.join();
    b.join();
    QSet<int> all(first.begin(), first.end());
    all.unite(QSet<int>(second.begin(), second.end()));
    EXPECT_EQ(all.size(), 2 * idsPerThread);
    EXPECT_GT(first.last(), first.first());
}

TEST(RequestIdDeathTest, firstIdOfAProcessIsOne)
{
    // A fresh process, so that no other test has drawn an id before.
    EXPECT_EXIT(std::exit(Request::nextRequestId() == 1 && Request::nextRequestId() == 2 ? 0 : 1),
                testing::ExitedWithCode(0), "");
}

TEST_F(ResponseErrorTest, sessionIdHashIsTheFirst16BytesOfSha1OfTheRawId)
{
    // Covers the empty id and a ten-byte id. SHA-1 gives 20 bytes, so left(16) cuts it and the
    // hash is 16 bytes in both cases.
    for (const QByteArray &id : {QByteArray(), QByteArray::fromHex("00112233445566778899")}) {
        const QByteArray hash = userSessionIdHash(id);
        EXPECT_EQ(hash, QCryptographicHash::hash(id, QCryptographicHash::Sha1).left(16));
        EXPECT_EQ(hash.size(), 16);
    }
}

} // namespace
