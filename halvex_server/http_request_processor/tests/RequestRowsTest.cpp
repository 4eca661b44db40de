/*
 * Drives the HTTP request processor with raw bytes on fresh connections, with each case sent
 * behind a stylesheet request whose 200 answer frames what follows. A table of requests, from
 * well-formed to malformed, oversized and unsupported, is sent whole and then one byte at a time.
 * Each answer's status, content type, body piece, Connection header and CORS/no-cache headers are
 * checked. A kept connection must then serve a final stylesheet equal to the first. A second table
 * probes the request-line, header-block and body limits at their edge and one byte past it, and
 * checks which POST bodies reached the hook.
 */
#include "HttpFixture.h"

namespace {

using halvex_test_client::HttpReply;
using halvex_test_client::TestClient;

// Every row is sent behind this request on one connection and, when the
// row keeps the connection, followed by it again: an answer that takes a
// byte too many or too few garbles the next one.
const QByteArray styleSheetRequest = "GET /styles.css HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// Body expected from a JSON path reached without an Authorization header or session cookie; rows
// look for it as a piece of the answer's body.
const QByteArray credentialsExpectedJson
        = "{\n    \"errorText\": \"The Authorization HTTP-header or HalvexUserSessionId cookie "
          "expected\",\n    \"httpStatusCode\": 400\n}\n";
// Body expected when the login JSON carries no valid credentials, as with the empty object {} sent
// by the JSON body row.
const QByteArray failedLoginJson
        = "{\n    \"errorText\": \"The username or password is invalid.\",\n    \"httpStatusCode\": 401\n}\n";
const QByteArray html = "text/html; charset=utf-8";
const QByteArray plainText = "text/plain; charset=utf-8";
const QByteArray json = "application/json";
const QByteArray css = "text/css";

// One exchange: the raw request bytes and what the answer to them must show.
struct RequestRow
{
    const char *name;
    QByteArray request;
    int status;
    // Null: not looked at (answers of the HTTP server itself).
    QByteArray contentType;
    // A piece the body holds.
    QByteArray bodyPiece;
    // True when the answer must say Connection: keep-alive and the socket must stay open; exchange
    // then appends a trailing stylesheet request and expects its answer, and otherwise expects the
    // close.
    bool keepsConnection;
    // Set only for the HEAD row, whose answer has a Content-Length but no body.
    bool isHead = false;
};

// Rows that keep the connection are answered by the hook; most rows that end it are answered by
// the HTTP server itself, with a null contentType and an empty body piece. In the GET body row,
// the five bytes after the headers spell "GET /" and must be taken as the body, not as a next
// request.
const RequestRow requestRows[] {
        {"welcome page", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 200, html,
         "<h1>Welcome to Halvex Server</h1>", true},
        {"welcome page by name", "GET /index.html HTTP/1.1\r\n\r\n", 200, html, "<link rel=\"stylesheet\" href=\"styles.css\">", true},
        {"query left out of the path", "GET /styles.css?v=2 HTTP/1.1\r\n\r\n", 200, css,
         "font-family: Verdana, sans-serif;", true},
        {"pre-flight on a JSON path", "OPTIONS /api/v1/rooms HTTP/1.1\r\nOrigin: https://a.example\r\n\r\n",
         200, QByteArray(), "", true},
        {"JSON path", "GET /api/v1/rooms HTTP/1.1\r\n\r\n", 400, json, credentialsExpectedJson, true},
        {"other API version", "DELETE /api/vx HTTP/1.1\r\n\r\n", 400, json, credentialsExpectedJson, true},
        {"JSON body", "POST /api/v1/login HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}",
         401, json, failedLoginJson, true},
        {"missing compiled-in page", "GET /other.html HTTP/1.1\r\n\r\n", 404, plainText,
         "Resource not found: /other.html", true},
        {"not a static path", "GET /readme.txt HTTP/1.1\r\n\r\n", 404, plainText,
         "Resource not found: /readme.txt", true},
        {"HEAD", "HEAD /styles.css HTTP/1.1\r\n\r\n", 200, css, "", true, true},
        {"body of a GET on a static path", "GET /styles.css HTTP/1.1\r\nContent-Length: 5\r\n\r\nGET /",
         413, plainText, "No request body is taken on this path", false},
        {"HTTP/1.0", "GET /styles.css HTTP/1.0\r\n\r\n", 200, css, "Verdana", false},
        {"HTTP/1.0 with keep-alive", "GET /styles.css HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", 200,
         css, "Verdana", true},
        {"close asked", "GET /styles.css HTTP/1.1\r\nConnection: close\r\n\r\n", 200, css, "Verdana", false},
        {"two blanks in the request line", "GET  / HTTP/1.1\r\n\r\n", 400, QByteArray(), "", false},
        {"unknown method", "GETX / HTTP/1.1\r\n\r\n", 400, QByteArray(), "", false},
        {"line ended by LF alone", "GET / HTTP/1.1\n\n", 400, QByteArray(), "", false},
        {"header without a colon", "GET / HTTP/1.1\r\nNoColon\r\n\r\n", 400, QByteArray(), "", false},
        {"negative Content-Length", "POST /x.html HTTP/1.1\r\nContent-Length: -5\r\n\r\n", 400,
         QByteArray(), "", false},
        {"two different Content-Lengths",
         "POST /x.html HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400, QByteArray(),
         "", false},
        {"Transfer-Encoding", "POST /x.html HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 501,
         QByteArray(), "", false},
        {"body one byte over the limit", "POST /api/v1/login HTTP/1.1\r\nContent-Length: 8388609\r\n\r\n",
         413, QByteArray(), "", false},
};

// The answers of the HTTP server itself (the rows' 400, 413, 414, 431 and
// 501) carry them as well as the hook's own.
void expectHookHeaders(const HttpReply &reply)
{
    EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(reply.header("Access-Control-Allow-Headers"),
              "Authorization, Origin, X-Requested-With, Content-Type, Accept, X-Filter");
    EXPECT_EQ(reply.header("Access-Control-Allow-Methods"), "HEAD, GET, OPTIONS, POST, PUT, DELETE");
    // Each list is compared as a whole string, so a reordered or extended value fails.
    EXPECT_EQ(reply.header("Cache-Control"), "private, max-age=0, s-maxage=0, no-cache, no-store");
}

class RequestRowsTest : public HttpFixture
{
protected:
    // The leading stylesheet, the row and, for a kept connection, the stylesheet again form one
    // pipelined stream, so the server must find each request's end from its own framing before any
    // answer is read.
    void exchange(const RequestRow &row, bool isBytewise)
    {
        SCOPED_TRACE(row.name);
        const auto client = connectedClient();
        ASSERT_TRUE(client);
        const QByteArray bytes = styleSheetRequest + row.request
                               + (row.keepsConnection ? styleSheetRequest : QByteArray());
        // One-byte sends with passBytesOn between them split the stream at every point, including
        // inside CR LF pairs and header names.
        if (isBytewise) {
            for (char byte : bytes) {
                client->sendRaw(QByteArray(1, byte));
                passBytesOn();
            }
        } else {
            client->sendRaw(bytes);
        }

        const std::optional<HttpReply> first = client->nextHttpResponse();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->statusCode, 200);
        // The flag tells the reader that a HEAD answer's Content-Length names a body that is not
        // sent, so no bytes after its headers are taken as body.
        const std::optional<HttpReply> reply = client->nextHttpResponse(row.isHead);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->statusCode, row.status) << reply->statusLine.constData();
        if (!row.contentType.isNull()) {
            EXPECT_EQ(reply->header("Content-Type"), row.contentType);
        }
        // An empty bodyPiece is contained in every body, so for rows answered by the server itself
        // only the status and headers are really checked.
        EXPECT_TRUE(reply->body.contains(row.bodyPiece)) << reply->body.constData();
        EXPECT_EQ(reply->header("Connection"), row.keepsConnection ? "keep-alive" : "close");
        expectHookHeaders(*reply);
        if (row.isHead) { // the size the same file had in the first answer
            EXPECT_EQ(reply->header("Content-Length").toLongLong(), first->body.size());
        }

        // For such rows the trailing stylesheet was not sent, so the connection must close with no
        // further answer.
        if (!row.keepsConnection) {
            client->expectHttpClose();
            return;
        }
        // A third answer equal to the first shows that the row's answer took exactly its own
        // bytes.
        const std::optional<HttpReply> last = client->nextHttpResponse();
        ASSERT_TRUE(last);
        EXPECT_EQ(last->statusCode, 200);
        EXPECT_EQ(last->body, first->body);
    }
};

// exchange opens its own connection for each row, so a row that ends its connection does not
// affect the next one.
TEST_F(RequestRowsTest, SentWhole)
{
    for (const RequestRow &row : requestRows)
        exchange(row, false);
}

TEST_F(RequestRowsTest, SentByteByByte)
{
    for (const RequestRow &row : requestRows)
        exchange(row, true);
}

// The request line, a line without its end, the header block and the body
// at their limits and one byte beyond.
TEST_F(RequestRowsTest, LimitsAtTheirEdges)
{
    // For 32768 this gives 32752 letters, so the line with its CR LF is exactly 32768 bytes; each
    // row then adds the empty line that ends an empty header block.
    const auto requestLineOf = [](int size) {
        // "GET /" and " HTTP/1.1\r\n" around the path's letters.
        return "GET /" + QByteArray(size - 16, 'a') + " HTTP/1.1\r\n";
    };
    // For 32768 the value has 32757 letters, so the header line and the empty line total 32768
    // bytes, counted after the request line.
    const auto headerBlockOf = [](int size) {
        // "X-Pad: ", its CR LF and the empty line around the value.
        return "X-Pad: " + QByteArray(size - 11, 'v') + "\r\n\r\n";
    };
    // The largest binary frame, the processor's body limit, read where no
    // route serves it; and the largest login.
    const QByteArray maxBody(0x800000, 'b');
    // 65536 bytes of spaces, as its row's Content-Length says.
    const QByteArray maxLogin(0x10000, ' ');
    const QByteArray bearer
        = "Authorization: Bearer " + createWebSession(createUser("bob", "b-secret")).toHex() + "\r\n";
    // These rows are sent whole, and the trailing stylesheet goes out only after the row's answer
    // has arrived. The line without its end is 32775 bytes with no CR LF and must get 414 without
    // one arriving.
    const struct
    {
        const char *name;
        QByteArray request;
        int status;
        bool keepsConnection;
    } rows[] {
            {"request line of 32768 bytes", requestLineOf(32768) + "\r\n", 404, true},
            {"request line of 32769 bytes", requestLineOf(32769) + "\r\n", 414, false},
            {"request line without its end", "GET /" + QByteArray(32770, 'a'), 414, false},
            {"header block of 32768 bytes", "GET /styles.css HTTP/1.1\r\n" + headerBlockOf(32768), 200, true},
            {"header block of 32769 bytes", "GET /styles.css HTTP/1.1\r\n" + headerBlockOf(32769), 431, false},
            {"body of 8 MiB", "POST /api/v1/notes HTTP/1.1\r\n" + bearer
                                      + "Content-Length: 8388608\r\n\r\n" + maxBody,
             400, true},
            {"body of 8 MiB and a byte", "POST /api/v1/notes HTTP/1.1\r\n" + bearer
                                                 + "Content-Length: 8388609\r\n\r\n",
             413, false},
            {"login of 64 KiB", "POST /api/v1/login HTTP/1.1\r\nContent-Length: 65536\r\n\r\n" + maxLogin,
             400, true},
            {"login of 64 KiB and a byte",
             "POST /api/v1/login HTTP/1.1\r\nContent-Length: 65537\r\n\r\n" + maxLogin + " ", 413,
             false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto client = connectedClient();
        ASSERT_TRUE(client);
        client->sendRaw(styleSheetRequest + row.request);
        const std::optional<HttpReply> first = client->nextHttpResponse();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->statusCode, 200);
        const std::optional<HttpReply> reply = client->nextHttpResponse();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->statusCode, row.status) << reply->statusLine.constData();
        EXPECT_EQ(reply->header("Connection"), row.keepsConnection ? "keep-alive" : "close");
        expectHookHeaders(*reply);
        if (row.keepsConnection) {
            client->sendRaw(styleSheetRequest);
            const std::optional<HttpReply> last = client->nextHttpResponse();
            ASSERT_TRUE(last);
            EXPECT_EQ(last->statusCode, 200);
        } else {
            client->expectHttpClose();
        }
    }
    // Of the POST requests recorded in m_requests, only the 8 MiB body and the 64 KiB login may
    // appear, in that order: the over-limit bodies never reach the hook.
    QList<QByteArray> bodies;
    for (const ReceivedRequest &request : std::as_const(m_requests)) {
        if (request.method == HttpMethod::Post)
            bodies.append(request.body);
    }
    EXPECT_EQ(bodies, QList<QByteArray>({maxBody, maxLogin}));
}

// The hook's answers carry the CORS and no-cache headers, whatever the road.
TEST_F(RequestRowsTest, EveryAnswerOfTheHookCarriesTheCorsAndNoCacheHeaders)
{
    const auto client = connectedClient();
    ASSERT_TRUE(client);
    // Five requests on one connection, each read before the next is sent: the welcome page, a
    // pre-flight off the API, an API path without credentials, a path with no static file, and a
    // missing page.
    const QByteArray requests[] {"GET / HTTP/1.1\r\n\r\n", "OPTIONS /x HTTP/1.1\r\n\r\n",
                                 "GET /api/v1/rooms HTTP/1.1\r\n\r\n", "GET /x.txt HTTP/1.1\r\n\r\n",
                                 "GET /x.html HTTP/1.1\r\n\r\n"};
    for (const QByteArray &request : requests) {
        SCOPED_TRACE(request.constData());
        client->sendRaw(request);
        const std::optional<HttpReply> reply = client->nextHttpResponse();
        ASSERT_TRUE(reply);
        expectHookHeaders(*reply);
    }
}

} // namespace
