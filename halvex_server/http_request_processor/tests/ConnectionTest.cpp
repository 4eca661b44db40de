#include "HttpFixture.h"
#include "WebFaceLimits.h"

#include "HttpServerLimits.h"
#include "impl/HttpRequestProcessorImpl.h"

#include "prime/GreenTimerContext.h"
#include "test_support/WaitUntil.h"

#include <QDir>
#include <QFileInfo>

namespace {

using halvex_test_client::HttpReply;
using test_support::waitUntil;

class ConnectionTest : public HttpFixture
{
};

// Answers leave in request order: a small one that is ready at once waits
// behind a large one being written, which is never cut short.
TEST_F(ConnectionTest, PipelinedAnswersLeaveInRequestOrderBehindALargeOne)
{
    const QString bigFile = writePatternFile("web/big.js", 4 * mebibyte);
    writeFile("web/small.css", "p { margin: 0; }");
    startProcessor(tempPath() + "/web");
    const auto client = connectedClient();
    ASSERT_TRUE(client);
    client->sendRaw("GET /big.js HTTP/1.1\r\n\r\nGET /small.css HTTP/1.1\r\n\r\n"
                    "GET /missing.html HTTP/1.1\r\n\r\nHEAD /big.js HTTP/1.1\r\n\r\n"
                    "GET /small.css HTTP/1.1\r\nConnection: close\r\n\r\n");

    const std::optional<HttpReply> big = client->nextHttpResponse();
    ASSERT_TRUE(big);
    EXPECT_EQ(big->statusCode, 200);
    EXPECT_EQ(big->header("Content-Type"), "text/javascript");
    EXPECT_EQ(big->body.size(), 4 * mebibyte);
    EXPECT_EQ(sha1Of(big->body), sha1OfFile(bigFile));
    const std::optional<HttpReply> small = client->nextHttpResponse();
    ASSERT_TRUE(small);
    EXPECT_EQ(small->body, "p { margin: 0; }");
    const std::optional<HttpReply> missing = client->nextHttpResponse();
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->statusCode, 404);
    const std::optional<HttpReply> head = client->nextHttpResponse(true);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->header("Content-Length").toLongLong(), 4 * mebibyte);
    const std::optional<HttpReply> last = client->nextHttpResponse();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->body, "p { margin: 0; }");
    EXPECT_EQ(last->header("Connection"), "close");
    EXPECT_TRUE(client->expectHttpClose());
}

// HEAD gets the headers of GET, Content-Length included, and not one body
// byte: the GET behind it would read them as its answer.
TEST_F(ConnectionTest, HeadThenGetOnOneConnection)
{
    const auto client = connectedClient();
    ASSERT_TRUE(client);
    client->sendRaw("HEAD / HTTP/1.1\r\n\r\nGET / HTTP/1.1\r\n\r\n");
    const std::optional<HttpReply> head = client->nextHttpResponse(true);
    ASSERT_TRUE(head);
    const std::optional<HttpReply> get = client->nextHttpResponse();
    ASSERT_TRUE(get);
    EXPECT_EQ(head->statusCode, 200);
    EXPECT_EQ(get->statusCode, 200);
    EXPECT_TRUE(get->body.startsWith("<!DOCTYPE html>")) << get->body.constData();
    EXPECT_EQ(head->header("Content-Length").toLongLong(), get->body.size());
    EXPECT_EQ(head->header("Content-Type"), get->header("Content-Type"));
}

TEST_F(ConnectionTest, RequestHeadSlowerThanThirtySecondsIsAnswered408)
{
    const auto client = connectedClient();
    ASSERT_TRUE(client);
    client->sendRaw("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    settle(150);
    // Timers fire within half a tick of their time: one tick short is too early.
    m_clock.advance(HttpServerLimits().requestHeadTimeoutMillis - GreenTimerContext::kTickMillis);
    settle(150);
    EXPECT_TRUE(client->isConnected());
    EXPECT_EQ(client->bufferedByteCount(), 0);
    m_clock.advance(GreenTimerContext::kTickMillis);
    const std::optional<HttpReply> reply = client->nextHttpResponse();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->statusCode, 408);
    EXPECT_EQ(reply->header("Connection"), "close");
    EXPECT_EQ(reply->header("Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(reply->header("Cache-Control"), "private, max-age=0, s-maxage=0, no-cache, no-store");
    EXPECT_TRUE(client->expectHttpClose());
}

TEST_F(ConnectionTest, KeptConnectionIdleForAMinuteIsClosed)
{
    const auto client = connectedClient();
    ASSERT_TRUE(client);
    client->sendRaw("GET /styles.css HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(client->nextHttpResponse());
    m_clock.advance(HttpServerLimits().keepAliveIdleTimeoutMillis - GreenTimerContext::kTickMillis);
    settle(150);
    EXPECT_TRUE(client->isConnected());
    m_clock.advance(GreenTimerContext::kTickMillis);
    EXPECT_TRUE(client->expectHttpClose());
}

// The file is read as the socket takes it: a client that stops reading
// holds the server at a few buffers, and gets every byte once it reads on.
TEST_F(ConnectionTest, ReaderThatStopsDuringALargeDownloadKeepsServerMemoryFlat)
{
    const QString bigFile = writePatternFile("web/big.js", 64 * mebibyte);
    startProcessor(tempPath() + "/web");
    const auto client = connectedClient();
    ASSERT_TRUE(client);
    const qint64 before = residentBytes();
    client->stopReading();
    client->sendRaw("GET /big.js HTTP/1.1\r\n\r\n");
    const qint64 growth = peakResidentBytesWithin(1000) - before;
    if (isResidentMemoryMeaningful()) {
        EXPECT_LT(growth, 32 * mebibyte);
    }

    client->resumeReading();
    const std::optional<HttpReply> reply = client->nextHttpResponse(false, 60000);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body.size(), 64 * mebibyte);
    EXPECT_EQ(sha1Of(reply->body), sha1OfFile(bigFile));
}

// Each multipart delimiter cut at each of its bytes between two TLS
// records; a false delimiter (followed by neither CR LF nor "--") is data.
TEST_F(ConnectionTest, MultipartDelimiterSplitAtEveryPositionAcrossTlsRecords)
{
    const QByteArray boundary = "halvexBoundary7";
    const QByteArray delimiter = "\r\n--" + boundary;
    const QByteArray fileData = patternBytes(0, 3000) + delimiter + "X" + patternBytes(3000, 100);
    const QByteArray body = "--" + boundary
                          + "\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\nhello" + delimiter
                          + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.bin\"\r\n"
                            "Content-Type: application/octet-stream\r\n\r\n"
                          + fileData + delimiter + "--\r\n";
    // Without a room the share-files route refuses the form once it is read.
    const QByteArray request = "POST /api/v1/share-files HTTP/1.1\r\nAuthorization: Bearer "
                             + createWebSession(createUser("uploader", "Up-load-9")).toHex()
                             + "\r\nContent-Type: multipart/form-data; boundary=" + boundary
                             + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"
                             + body;
    QList<qsizetype> delimiterStarts;
    for (qsizetype at = request.indexOf(delimiter); at >= 0; at = request.indexOf(delimiter, at + 1))
        delimiterStarts.append(at);
    // The opening one, after "hello", the false one in the file, the closing one.
    ASSERT_EQ(delimiterStarts.size(), 4);

    const auto client = connectedClient();
    ASSERT_TRUE(client);
    for (qsizetype start : delimiterStarts) {
        // Up to the line end or "--" after the delimiter.
        for (qsizetype cut = start; cut <= start + delimiter.size() + 2; ++cut) {
            SCOPED_TRACE(cut);
            m_requests.clear();
            client->sendRaw(request.left(cut));
            passBytesOn();
            client->sendRaw(request.mid(cut));
            const std::optional<HttpReply> reply = client->nextHttpResponse();
            ASSERT_TRUE(reply);
            EXPECT_TRUE(reply->body.contains("Room ID required")) << reply->body.constData();
            ASSERT_EQ(m_requests.size(), 1);
            const QList<ReceivedPart> &parts = m_requests.first().parts;
            ASSERT_EQ(parts.size(), 2);
            EXPECT_EQ(parts[0].name, "note");
            EXPECT_EQ(parts[0].sha1, sha1Of("hello"));
            EXPECT_EQ(parts[1].name, "file");
            EXPECT_EQ(parts[1].fileName, "a.bin");
            EXPECT_EQ(parts[1].size, fileData.size());
            EXPECT_EQ(parts[1].sha1, sha1Of(fileData));
            EXPECT_EQ(parts[1].folder, QDir(tempPath() + "/http_uploads").absolutePath());
        }
    }
    // The parts' files go with their requests.
    EXPECT_TRUE(waitUntil([this] { return QDir(tempPath() + "/http_uploads").isEmpty(); }));
}

// Only one server uses the storage directory: whatever its uploads folder
// holds at start belongs to no request.
TEST_F(ConnectionTest, UploadPartsLeftByAStoppedServerAreRemovedAtStart)
{
    const QString leftover = writeFile("http_uploads/http_part_a1b2c3", "half an upload");
    startProcessor(QString());
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_TRUE(QFileInfo(tempPath() + "/http_uploads").isDir());
}

// An HTTP connection may hold its socket and the file of the form part
// being written; the descriptors kept for the rest of the server are never
// promised to connections, and plenty of them leave the caps at their most.
TEST(ConnectionCapsTest, ConnectionsNeverTakeTheDescriptorsKeptForTheRest)
{
    using http_request_processor_impl::HttpRequestProcessorImpl;
    for (const qint64 limit : {1024, 4096, 65536}) {
        SCOPED_TRACE(limit);
        const HttpRequestProcessorImpl::ConnectionCaps caps = HttpRequestProcessorImpl::connectionCapsFor(limit);
        EXPECT_GT(caps.http, 0);
        EXPECT_GT(caps.webSocket, 0);
        EXPECT_LE(2 * caps.http + caps.webSocket
                      + qMax(WebFaceLimits::minReservedDescriptors, limit / 4),
                  limit);
    }
    const HttpRequestProcessorImpl::ConnectionCaps plenty = HttpRequestProcessorImpl::connectionCapsFor(1048576);
    EXPECT_EQ(plenty.http, WebFaceLimits::maxHttpConnections);
    EXPECT_EQ(plenty.webSocket, WebFaceLimits::maxWebSocketConnections);
}

} // namespace
