/*
 * Tests drive HttpResponseStreamWriter on the server end of a loopback connection and check the
 * exact bytes the client end receives. Each test queues request contexts with enqueue, makes their
 * responses ready through sendMessageBody, setMessageBody or responseReady, and then calls
 * receive. receive waits both for the writer's responseWritten signal and for the bytes to arrive.
 * The fixture records the keep-alive flag of each responseWritten in order and counts error
 * signals, so tests check framing, ordering, back-pressure and failure handling from the outside.
 */
#include "HttpRequestBuilder.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "HttpServer.h"
#include "HttpServerLimits.h"
#include "impl/HttpResponseStreamWriter.h"

#include "LoopbackConnection.h"
#include "PatternDevice.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"
#include "test_support/WaitUntil.h"

#include <QCryptographicHash>
#include <QPointer>

#include <optional>

namespace {

using http_server_core_impl::HttpResponseStreamWriter;
using test_support::waitUntil;

using HeaderList = QList<HttpNameValuePair>;

// The writer on the server end of a loopback connection; the client end
// collects the bytes as a peer would see them.
class HttpResponseWriterTest : public test_support::LogCapturingTest
{
protected:
    // m_owner is declared after m_connection, so it is destroyed first. It takes the writer and
    // both signal connections with it while the server socket still exists.
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // connected pair.
        ASSERT_TRUE(m_connection.isConnected());
        m_writer = new HttpResponseStreamWriter(m_connection.serverSocket(),
                                                HttpServerLimits().writeStallTimeoutMillis, &m_owner);
        // One entry per finished answer, in the order the answers were written. m_written.size()
        // is therefore the number of answers so far.
        QObject::connect(m_writer, &HttpResponseStreamWriter::responseWritten, &m_owner,
                         [this](bool keepAlive) { m_written.append(keepAlive); });
        QObject::connect(m_writer, &HttpResponseStreamWriter::error, &m_owner,
                         [this] { ++m_errorCount; });
    }

    // Builds a request for "/" with the given method, headers and version, bound to the server
    // socket. It then queues its context in the writer. Queue order is the order answers go out.
    // The writer releases the context after writing its answer, as
    // PipelinedAnswerFollowsALargeOneWhole checks.
    HttpRequestContext *enqueue(HttpMethod method = HttpMethod::Get,
                                const HeaderList &requestHeaders = {},
                                const QString &version = QStringLiteral("HTTP/1.1"))
    {
        HttpHeaders headers;
        for (const HttpNameValuePair &pair : requestHeaders)
            headers.add(pair.name(), pair.value());
        HttpRequestBuilder builder;
        builder.setMethod(method);
        builder.setUri(QStringLiteral("/"));
        builder.setVersion(version);
        builder.setHeaders(headers);
        auto *context = new HttpRequestContext(&m_server, builder.build(socket()));
        m_writer->enqueue(context);
        return context;
    }

    // Waits for that many answers in all and for the bytes expected since the
    // last call; the bytes that came.
    QByteArray receive(int answerCount, qsizetype size)
    {
        // answerCount is a running total, but size counts only new bytes. EXPECT rather than
        // ASSERT lets a timeout still return what arrived, so the caller's comparison shows the
        // difference.
        EXPECT_TRUE(waitUntil([&] { return m_written.size() >= answerCount; }));
        EXPECT_TRUE(m_connection.waitForReceived(size));
        const QByteArray bytes = m_connection.received();
        // Clearing is what makes the next call's size count only the bytes after this answer.
        m_connection.clearReceived();
        return bytes;
    }

    QTcpSocket *socket() const { return m_connection.serverSocket(); }

    // Declared first and so destroyed last, after every context that points to it has gone with
    // the writer.
    HttpServer m_server {nullptr};
    LoopbackConnection m_connection;
    QObject m_owner;
    HttpResponseStreamWriter *m_writer = nullptr;
    QList<bool> m_written;
    int m_errorCount = 0;
};

// One case of the framing table: the request, what the application sets on its response, and the
// full bytes expected on the wire, head included.
struct FramingRow
{
    const char *name;
    HttpMethod method;
    HeaderList requestHeaders;
    int status;
    // Set by the application after the response's own "Connection".
    HeaderList responseHeaders;
    std::optional<QByteArray> body;
    QByteArray expected;
};

const HeaderList plainText {{"Content-Type", "text/plain"}};
const HeaderList octetStream {{"Content-Type", "application/octet-stream"}};
const QByteArray digits = "0123456789";

HeaderList range(const QString &value)
{
    return {{"Range", value}};
}

const FramingRow framingRows[] = {
    {"no body", HttpMethod::Get, {}, 200, {}, std::nullopt,
     "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: keep-alive\r\n\r\n"},
    {"whole body", HttpMethod::Get, {}, 200, plainText, digits,
     "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n"
     "Connection: keep-alive\r\n\r\n0123456789"},
    {"bytes=A-B", HttpMethod::Get, range("bytes=2-5"), 200, plainText, digits,
     "HTTP/1.1 206 Partial Content\r\nContent-Type: text/plain\r\n"
     "Content-Range: bytes 2-5/10\r\nContent-Length: 4\r\nConnection: keep-alive\r\n\r\n2345"},
    {"bytes=A-", HttpMethod::Get, range("bytes=7-"), 200, plainText, digits,
     "HTTP/1.1 206 Partial Content\r\nContent-Type: text/plain\r\n"
     "Content-Range: bytes 7-9/10\r\nContent-Length: 3\r\nConnection: keep-alive\r\n\r\n789"},
    {"end past the body clamped", HttpMethod::Get, range("bytes=8-100"), 200, plainText, digits,
     "HTTP/1.1 206 Partial Content\r\nContent-Type: text/plain\r\n"
     "Content-Range: bytes 8-9/10\r\nContent-Length: 2\r\nConnection: keep-alive\r\n\r\n89"},
    {"single byte", HttpMethod::Get, range("bytes=0-0"), 200, plainText, digits,
     "HTTP/1.1 206 Partial Content\r\nContent-Type: text/plain\r\n"
     "Content-Range: bytes 0-0/10\r\nContent-Length: 1\r\nConnection: keep-alive\r\n\r\n0"},
    {"suffix", HttpMethod::Get, range("bytes=-3"), 200, plainText, digits,
     "HTTP/1.1 206 Partial Content\r\nContent-Type: text/plain\r\n"
     "Content-Range: bytes 7-9/10\r\nContent-Length: 3\r\nConnection: keep-alive\r\n\r\n789"},
    {"suffix longer than the body", HttpMethod::Get, range("bytes=-30"), 200, plainText, digits,
     "HTTP/1.1 206 Partial Content\r\nContent-Type: text/plain\r\n"
     "Content-Range: bytes 0-9/10\r\nContent-Length: 10\r\nConnection: keep-alive\r\n\r\n"
     "0123456789"},
    {"start at the size", HttpMethod::Get, range("bytes=10-"), 200, plainText, digits,
     "HTTP/1.1 416 Requested range not satisfiable\r\nContent-Type: text/plain\r\n"
     "Content-Range: bytes */10\r\nContent-Length: 0\r\nConnection: keep-alive\r\n\r\n"},
    {"empty suffix", HttpMethod::Get, range("bytes=-0"), 200, plainText, digits,
     "HTTP/1.1 416 Requested range not satisfiable\r\nContent-Type: text/plain\r\n"
     "Content-Range: bytes */10\r\nContent-Length: 0\r\nConnection: keep-alive\r\n\r\n"},
    {"empty body", HttpMethod::Get, range("bytes=0-"), 200, plainText, QByteArray(""),
     "HTTP/1.1 416 Requested range not satisfiable\r\nContent-Type: text/plain\r\n"
     "Content-Range: bytes */0\r\nContent-Length: 0\r\nConnection: keep-alive\r\n\r\n"},
    {"several ranges", HttpMethod::Get, range("bytes=0-1,4-5"), 200, plainText, digits,
     "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n"
     "Connection: keep-alive\r\n\r\n0123456789"},
    {"end before start", HttpMethod::Get, range("bytes=5-2"), 200, plainText, digits,
     "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n"
     "Connection: keep-alive\r\n\r\n0123456789"},
    {"other unit", HttpMethod::Get, range("items=0-1"), 200, plainText, digits,
     "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n"
     "Connection: keep-alive\r\n\r\n0123456789"},
    {"signed start", HttpMethod::Get, range("bytes=+2-5"), 200, plainText, digits,
     "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n"
     "Connection: keep-alive\r\n\r\n0123456789"},
    {"start past 64 bits", HttpMethod::Get, range("bytes=99999999999999999999-"), 200, plainText,
     digits,
     "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n"
     "Connection: keep-alive\r\n\r\n0123456789"},
    {"status other than 200", HttpMethod::Get, range("bytes=2-5"), 404, plainText, digits,
     "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n"
     "Connection: keep-alive\r\n\r\n0123456789"},
    {"If-Range equal to the ETag", HttpMethod::Get,
     {{"Range", "bytes=2-5"}, {"If-Range", "v1"}}, 200, {{"ETag", "v1"}}, digits,
     "HTTP/1.1 206 Partial Content\r\nETag: v1\r\nContent-Range: bytes 2-5/10\r\n"
     "Content-Length: 4\r\nConnection: keep-alive\r\n\r\n2345"},
    {"If-Range of another ETag", HttpMethod::Get, {{"Range", "bytes=2-5"}, {"If-Range", "v0"}},
     200, {{"ETag", "v1"}}, digits,
     "HTTP/1.1 200 OK\r\nETag: v1\r\nContent-Length: 10\r\nConnection: keep-alive\r\n\r\n"
     "0123456789"},
    {"If-Range date", HttpMethod::Get,
     {{"Range", "bytes=2-5"}, {"If-Range", "Wed, 21 Oct 2015 07:28:00 GMT"}}, 200, {}, digits,
     "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: keep-alive\r\n\r\n0123456789"},
    {"HEAD", HttpMethod::Head, {}, 200, plainText, digits,
     "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n"
     "Connection: keep-alive\r\n\r\n"},
    {"HEAD with a range", HttpMethod::Head, range("bytes=2-5"), 200, plainText, digits,
     "HTTP/1.1 206 Partial Content\r\nContent-Type: text/plain\r\n"
     "Content-Range: bytes 2-5/10\r\nContent-Length: 4\r\nConnection: keep-alive\r\n\r\n"},
    {"octet-stream", HttpMethod::Get, {}, 200, octetStream, digits,
     "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nAccept-Ranges: bytes\r\n"
     "Content-Length: 10\r\nConnection: keep-alive\r\n\r\n0123456789"},
    {"octet-stream range", HttpMethod::Get, range("bytes=-1"), 200, octetStream, digits,
     "HTTP/1.1 206 Partial Content\r\nContent-Type: application/octet-stream\r\n"
     "Content-Range: bytes 9-9/10\r\nAccept-Ranges: bytes\r\nContent-Length: 1\r\n"
     "Connection: keep-alive\r\n\r\n9"},
    {"framing set by the application", HttpMethod::Get, {}, 200,
     {{"content-length", "999"},
      {"Transfer-Encoding", "chunked"},
      {"Content-Range", "bytes 0-0/1"},
      {"Accept-Ranges", "none"},
      {"X-Kept", "yes"}},
     digits,
     "HTTP/1.1 200 OK\r\nX-Kept: yes\r\nContent-Length: 10\r\nConnection: keep-alive\r\n\r\n"
     "0123456789"},
};

// All rows share one writer and one connection. A row whose answer spilled extra bytes or broke
// the connection would therefore fail the rows after it.
TEST_F(HttpResponseWriterTest, FramesEachAnswerAsAskedOnOneConnection)
{
    for (const FramingRow &row : framingRows) {
        SCOPED_TRACE(row.name);
        HttpRequestContext *context = enqueue(row.method, row.requestHeaders);
        HttpResponse *response = context->response();
        response->setStatusCode(row.status);
        for (const HttpNameValuePair &pair : row.responseHeaders)
            response->headers().add(pair.name(), pair.value());
        // A row without a body signals readiness directly, which yields the Content-Length 0 head.
        if (row.body)
            response->sendMessageBody(*row.body);
        else
            emit response->responseReady();
        // Waiting for one answer more than so far ties each comparison to this row's answer alone.
        EXPECT_EQ(receive(int(m_written.size()) + 1, row.expected.size()), row.expected);
    }
    // Every row is a default HTTP/1.1 request, so each answer must have kept the connection alive.
    EXPECT_EQ(m_written, QList<bool>(std::size(framingRows), true));
    EXPECT_EQ(m_errorCount, 0);
    // No header was dropped in any row, so nothing critical may have been logged.
    EXPECT_EQ(criticalCount(), 0);
}

// A header whose name or value holds CR, LF or NUL is dropped on its own. The headers around it
// are kept in their order, and each drop logs one critical line naming the header but never its
// value.
TEST_F(HttpResponseWriterTest, LeavesOutHeadersThatCouldSplitTheHead)
{
    HttpResponse *response = enqueue()->response();
    response->headers().add("X-Before", "1");
    response->headers().add("X-Split", "secret\r\nInjected: yes");
    response->headers().add("X-Feed", "secret\nInjected: yes");
    // The explicit length of 7 keeps the trailing NUL in the value; without it the conversion
    // would stop before the NUL.
    response->headers().add(QString("X-Nul"), QString::fromUtf8("secret\0", 7));
    // Here the name carries the CRLF, so the log check below matches only its "X-Bad" prefix.
    response->headers().add("X-Bad\r\nName", "secret");
    response->headers().add("X-After", "2");
    response->sendMessageBody("ok");

    const QByteArray expected = "HTTP/1.1 200 OK\r\nX-Before: 1\r\nX-After: 2\r\n"
                                "Content-Length: 2\r\nConnection: keep-alive\r\n\r\nok";
    EXPECT_EQ(receive(1, expected.size()), expected);
    // One critical line for each of the four dropped headers, and none for the kept ones.
    EXPECT_EQ(criticalCount(), 4);
    for (const char *name : {"X-Split", "X-Feed", "X-Nul", "X-Bad"}) {
        EXPECT_EQ(criticalCountStartingWith(
                          QStringLiteral("Response header left out for a CR, LF or NUL: \"")
                          + name),
                  1)
                << name;
    }
    // The word "secret" appears only in dropped values, so finding it in any log line would mean a
    // value was logged.
    for (const test_support::CapturedLogLine &line : logs().lines())
        EXPECT_FALSE(line.text.contains("secret")) << line.text.toStdString();
}

struct ResponseKeepAliveRow
{
    const char *name;
    const char *version;
    HeaderList requestHeaders;
    // What the application put in its response's Connection header; null
    // leaves the default.
    const char *responseConnection;
    // Expected both in the Connection header and as the flag of responseWritten.
    bool keepAlive;
};

// HTTP/1.1 keeps alive unless a "close" token appears, in any case and among other tokens.
// HTTP/1.0 closes unless the request asks for Keep-Alive. A "close" set by the application wins
// over both. The status line reads HTTP/1.1 even for 1.0 requests.
const ResponseKeepAliveRow responseKeepAliveRows[] = {
    {"1.1 by default", "HTTP/1.1", {}, nullptr, true},
    {"1.1 asked to close", "HTTP/1.1", {{"Connection", "close"}}, nullptr, false},
    {"1.1 close among tokens", "HTTP/1.1", {{"Connection", "Upgrade, Close"}}, nullptr, false},
    {"1.0 by default", "HTTP/1.0", {}, nullptr, false},
    {"1.0 asked to keep", "HTTP/1.0", {{"Connection", "Keep-Alive"}}, nullptr, true},
    {"response says close", "HTTP/1.1", {}, "close", false},
    {"1.0 kept, response says close", "HTTP/1.0", {{"Connection", "keep-alive"}}, "Close",
     false},
};

TEST_F(HttpResponseWriterTest, ConnectionHeaderSaysWhatTheServerWillDo)
{
    for (const ResponseKeepAliveRow &row : responseKeepAliveRows) {
        SCOPED_TRACE(row.name);
        HttpResponse *response = enqueue(HttpMethod::Get, row.requestHeaders, row.version)->response();
        if (row.responseConnection)
            response->headers().set("Connection", row.responseConnection);
        // An empty body still frames the answer with Content-Length: 0.
        response->sendMessageBody({});

        const QByteArray expected = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: "
                                    + QByteArray(row.keepAlive ? "keep-alive" : "close")
                                    + "\r\n\r\n";
        EXPECT_EQ(receive(int(m_written.size()) + 1, expected.size()), expected);
        // The flag the writer reports must agree with what the header told the peer.
        EXPECT_EQ(m_written.last(), row.keepAlive);
    }
}

TEST_F(HttpResponseWriterTest, AnswerReadyEarlyWaitsForTheEarlierOnes)
{
    HttpRequestContext *first = enqueue();
    HttpRequestContext *second = enqueue();
    // The interim answer is written as given, in its place between the second and third answers.
    // It does not count toward queuedCount, which is 3 for the three contexts.
    m_writer->enqueueInterim("HTTP/1.1 100 Continue\r\n\r\n");
    HttpRequestContext *third = enqueue();
    EXPECT_EQ(m_writer->queuedCount(), 3);

    third->response()->sendMessageBody("third");
    second->response()->sendMessageBody("second");
    // Answers made ready out of order are held back while an earlier one is still pending.
    EXPECT_EQ(socket()->bytesToWrite(), 0) << "nothing may pass the unanswered first request";
    EXPECT_FALSE(m_writer->isIdle());

    // Once the first answer is ready, all of them flow in queue order, including the interim.
    first->response()->sendMessageBody("first");
    const QByteArray expected
            = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: keep-alive\r\n\r\nfirst"
              "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: keep-alive\r\n\r\nsecond"
              "HTTP/1.1 100 Continue\r\n\r\n"
              "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: keep-alive\r\n\r\nthird";
    EXPECT_EQ(receive(3, expected.size()), expected);
    EXPECT_TRUE(m_writer->isIdle());
    EXPECT_EQ(m_writer->queuedCount(), 0);
}

TEST_F(HttpResponseWriterTest, PipelinedAnswerFollowsALargeOneWhole)
{
    constexpr qint64 size = 4 * 1024 * 1024;
    HttpRequestContext *large = enqueue();
    HttpRequestContext *small = enqueue();
    // Watches the context's deletion without owning it.
    QPointer<HttpRequestContext> largeGuard = large;
    large->response()->setMessageBody(new PatternDevice(size));
    small->response()->sendMessageBody("small");

    const QByteArray expected = "HTTP/1.1 200 OK\r\nContent-Length: 4194304\r\n"
                                "Connection: keep-alive\r\n\r\n"
                                + PatternDevice::bytes(0, size)
                                + "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n"
                                  "Connection: keep-alive\r\n\r\nsmall";
    // EXPECT_TRUE on the comparison avoids gtest printing two 4 MiB values on a failure.
    EXPECT_TRUE(receive(2, expected.size()) == expected);
    // Released once written; the event loop has run since.
    EXPECT_TRUE(waitUntil([&] { return largeGuard.isNull(); }));
    EXPECT_EQ(m_errorCount, 0);
}

// Runs the event loop until the value has stayed the same for a good number
// of polls: the transfer has stalled.
bool waitUntilSettled(const std::function<qint64()> &value)
{
    // Starting at -1 keeps the first poll from counting as unchanged for any position. The result
    // is false if waitUntil gives up before 50 unchanged polls in a row.
    qint64 last = -1;
    int unchangedPolls = 0;
    return waitUntil([&] {
        const qint64 now = value();
        unchangedPolls = now == last ? unchangedPolls + 1 : 0;
        last = now;
        return unchangedPolls >= 50;
    });
}

TEST_F(HttpResponseWriterTest, SlowReaderGetsTheBodyPieceByPieceUnderBackPressure)
{
    constexpr qint64 size = 32 * 1024 * 1024;
    // Largest amount queued in the socket, sampled after each write step and once after the body
    // is set.
    qint64 largestPending = 0;
    const auto notePending = [&] {
        largestPending = std::max(largestPending, socket()->bytesToWrite());
    };
    // Connected after the writer, so it sees each step's result.
    QObject::connect(socket(), &QTcpSocket::bytesWritten, &m_owner, notePending);
    // A running hash checks 32 MiB without keeping it all in memory.
    QCryptographicHash received(QCryptographicHash::Sha1);
    qint64 receivedSize = 0;
    m_connection.setSink([&](const QByteArray &bytes) {
        received.addData(bytes);
        receivedSize += bytes.size();
    });
    // With the client no longer reading, the system buffers fill and the server socket stops
    // draining.
    m_connection.stopReading();

    auto *body = new PatternDevice(size);
    qint64 largestRead = 0;
    QObject::connect(m_writer, &HttpResponseStreamWriter::responseWritten, &m_owner,
                     [&] { largestRead = body->largestRead(); });
    enqueue()->response()->setMessageBody(body);
    // Samples once in case no bytesWritten arrives before the transfer stalls.
    notePending();
    ASSERT_TRUE(waitUntilSettled([body] { return body->pos(); }));
    // A writer that kept reading the body regardless of the stalled socket would be well past
    // half.
    EXPECT_LT(body->pos(), size / 2) << "a stalled reader must stall the body";
    EXPECT_TRUE(m_written.isEmpty());

    m_connection.resumeReading();
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 33554432\r\n"
                            "Connection: keep-alive\r\n\r\n";
    // Waits for the signal and for every byte, since either can come first.
    ASSERT_TRUE(waitUntil([&] { return m_written.size() == 1 && receivedSize == head.size() + size; }));
    QCryptographicHash expected(QCryptographicHash::Sha1);
    expected.addData(head);
    // The expected stream is built from thirty-two 1 MiB pieces of the same pattern.
    for (qint64 first = 0; first < size; first += 1024 * 1024)
        expected.addData(PatternDevice::bytes(first, 1024 * 1024));
    EXPECT_EQ(received.result(), expected.result());
    // The queue may exceed maxPendingBytes by less than one piece at most, the bound a piece added
    // just below the limit would reach.
    EXPECT_LE(largestPending, HttpResponseStreamWriter::maxPendingBytes - 1
                                      + HttpResponseStreamWriter::bodyPieceSize);
    // Each read from the body device asks for at most one piece.
    EXPECT_LE(largestRead, HttpResponseStreamWriter::bodyPieceSize);
    EXPECT_EQ(m_errorCount, 0);
}

TEST_F(HttpResponseWriterTest, BodyVanishingMidAnswerIsAnError)
{
    m_connection.stopReading();
    HttpResponse *response = enqueue()->response();
    auto *body = new PatternDevice(32 * 1024 * 1024);
    response->setMessageBody(body);
    // The writer is now stalled with the body only partly read.
    ASSERT_TRUE(waitUntilSettled([body] { return body->pos(); }));

    // The body disappears while the writer still has it as the message body of the answer in
    // progress.
    delete body;
    m_connection.resumeReading();
    EXPECT_TRUE(waitUntil([this] { return m_errorCount == 1; }));
    // A failed answer is never reported as written.
    EXPECT_TRUE(m_written.isEmpty());
}

TEST_F(HttpResponseWriterTest, ContextGoneBeforeItsAnswerIsAnError)
{
    HttpRequestContext *first = enqueue();
    // The second answer is ready but queued behind the first.
    enqueue()->response()->sendMessageBody("second");
    delete first;
    // The error comes during the delete itself, with no event loop run. Nothing is written, not
    // even the ready second answer.
    EXPECT_EQ(m_errorCount, 1);
    EXPECT_EQ(socket()->bytesToWrite(), 0);
}

} // namespace
