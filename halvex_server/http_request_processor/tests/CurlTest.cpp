#include "HttpFixture.h"
#include "PortAdmissionLimits.h"
#include "WebFaceLimits.h"

#include "test_support/WaitUntil.h"
#include "test_support/Sanitizers.h"

#include <QDir>
#include <QFile>

namespace {

using test_support::waitUntil;


// curl, a client the server does not know, as the external peer.
class CurlTest : public HttpFixture
{
protected:
    void SetUp() override
    {
        HttpFixture::SetUp();
        SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    }

    // The value of a header in curl's -i or -I output, name ignoring case.
    static QByteArray headerIn(const QByteArray &output, const QByteArray &name)
    {
        for (const QByteArray &line : output.split('\n')) {
            if (line.toLower().startsWith(name.toLower() + ':'))
                return line.mid(name.size() + 1).trimmed();
        }
        return QByteArray();
    }
};

TEST_F(CurlTest, TwoUrlsOnOneConnection)
{
    const CurlRun run = runCurl({"-v", url("/"), url("/styles.css")});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.err.contains("Re-using existing connection")) << run.err.constData();
    EXPECT_TRUE(run.out.startsWith("<!DOCTYPE html>")) << run.out.constData();
    EXPECT_TRUE(run.out.endsWith("font-family: Verdana, sans-serif;\n}\n")) << run.out.constData();
}

TEST_F(CurlTest, HeadRequestTellsTheSizeOfTheGet)
{
    const CurlRun get = runCurl({url("/")});
    const CurlRun head = runCurl({"-I", url("/")});
    EXPECT_EQ(head.exitCode, 0) << head.err.constData();
    EXPECT_TRUE(head.out.startsWith("HTTP/1.1 200 OK\r\n")) << head.out.constData();
    EXPECT_EQ(headerIn(head.out, "Content-Length").toLongLong(), get.out.size());
    EXPECT_EQ(headerIn(head.out, "Content-Type"), "text/html; charset=utf-8");
}

TEST_F(CurlTest, RangesAreAnsweredAsAsked)
{
    writeFile("web/range.js", patternBytes(0, 1000));
    startProcessor(tempPath() + "/web");
    const QByteArray file = patternBytes(0, 1000);
    const struct
    {
        const char *range;
        QByteArray status;
        QByteArray body;
    } rows[] {
            {"0-99", "206", file.left(100)},
            {"100-199", "206", file.mid(100, 100)},
            {"990-", "206", file.mid(990)},
            {"-100", "206", file.right(100)},
            {"1000-", "416", QByteArray()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.range);
        const QString bodyFile = tempPath() + "/range.out";
        QFile::remove(bodyFile);
        const CurlRun run = runCurl({"-r", row.range, "-o", bodyFile, "-w", "%{http_code}", url("/range.js")});
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_EQ(run.out, row.status);
        QFile body(bodyFile);
        EXPECT_EQ(body.open(QIODevice::ReadOnly) ? body.readAll() : QByteArray(), row.body);
    }
}

// curl asks "Expect: 100-continue" for a body this large and waits a
// second for the answer before it sends anyway; the upload streams into a
// temporary file under the storage directory, never into memory, and that
// file holds no descriptor once the part is complete. (Without a room the
// share-files route refuses the form once it is read.)
TEST_F(CurlTest, LargeUploadIsContinuedAtOnceAndKeepsServerMemoryFlat)
{
    const QString upload = writePatternFile("upload/big.bin", 64 * mebibyte);
    const QString bearer = "Authorization: Bearer "
                         + QString::fromLatin1(createWebSession(createUser("uploader", "Up-load-9")).toHex());
    const qint64 before = residentBytes();
    const CurlRun run = runCurl({"-v", "-H", bearer, "-F", "file=@" + upload, url("/api/v1/share-files")});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.err.contains("< HTTP/1.1 100 Continue")) << run.err.constData();
    EXPECT_FALSE(run.err.contains("Done waiting for 100-continue")) << run.err.constData();
    EXPECT_TRUE(run.out.contains("Room ID required")) << run.out.constData();
    if (isResidentMemoryMeaningful()) {
        EXPECT_LT(run.peakResidentBytes - before, 32 * mebibyte);
    }

    ASSERT_EQ(m_requests.size(), 1);
    ASSERT_EQ(m_requests.first().parts.size(), 1);
    const ReceivedPart &part = m_requests.first().parts.first();
    EXPECT_EQ(part.name, "file");
    EXPECT_EQ(part.fileName, "big.bin");
    EXPECT_EQ(part.size, 64 * mebibyte);
    EXPECT_EQ(part.sha1, sha1OfFile(upload));
    EXPECT_EQ(part.folder, QDir(tempPath() + "/http_uploads").absolutePath());
    EXPECT_TRUE(part.isClosed);
    EXPECT_TRUE(waitUntil([this] { return QDir(tempPath() + "/http_uploads").isEmpty(); }));
}

// The answers the server makes itself carry the Web face's headers.
const QByteArray webFaceHeaderLines
    = "Access-Control-Allow-Origin: *\r\n"
      "Access-Control-Allow-Headers: Authorization, Origin, X-Requested-With, Content-Type, "
      "Accept, X-Filter\r\n"
      "Access-Control-Allow-Methods: HEAD, GET, OPTIONS, POST, PUT, DELETE\r\n"
      "Cache-Control: private, max-age=0, s-maxage=0, no-cache, no-store\r\n";

QByteArray jsonRefusal(const QByteArray &statusLine, const QByteArray &errorText, int status)
{
    const QByteArray body = "{\n    \"errorText\": \"" + errorText + "\",\n    \"httpStatusCode\": "
                          + QByteArray::number(status) + "\n}\n";
    return statusLine + "\r\n" + webFaceHeaderLines
         + "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
         + "\r\nConnection: close\r\n\r\n" + body;
}

struct RefusalOfABodyRow
{
    const char *name;
    QString path;
    // curl's, beyond those of every row.
    QStringList arguments;
    QByteArray expected;
    // For a body over the bound of every JSON body, where it differs.
    QByteArray expectedOverTheJsonBound;
    // Refused over a connection cap of two, both taken.
    bool isOverTheCap = false;
};

// Clients of the Web face that many sources share: the test's curl makes
// many connections at once from one address.
class CurlRefusalTest : public CurlTest
{
protected:
    halvex_server_core::HalvexServerSettings serverSettings() override
    {
        halvex_server_core::HalvexServerSettings settings = CurlTest::serverSettings();
        halvex_server_core::PortAdmissionLimits limits;
        limits.maxPerSource = 256;
        limits.maxTotal = 256;
        settings.setPortAdmissionLimits(limits);
        return settings;
    }
};

// Browsers send an upload's body at once, without "Expect: 100-continue":
// its refusal arrives while the body is still being sent, and a close with
// the body's bytes unread would reset the connection, the refusal with it.
// Many clients side by side, each with 2 MiB and with 64 MiB: every one
// reads its whole answer, status line to last byte.
TEST_F(CurlRefusalTest, EveryClientStillSendingReadsItsWholeRefusal)
{
    constexpr int clientsAtOnce = 8;
    const QStringList form {"-H", "Content-Type: multipart/form-data; boundary=b0undary"};
    const QStringList json {"-H", "Content-Type: application/json"};
    const RefusalOfABodyRow rows[] {
            {"400 without credentials", "/api/v1/share-files?roomId=1", form,
             jsonRefusal("HTTP/1.1 400 Bad Request",
                         "The Authorization HTTP-header or HalvexUserSessionId cookie expected",
                         400),
             {}},
            {"401 with a session that does not exist", "/api/v1/share-files?roomId=1",
             form + QStringList {"-H", "Cookie: HalvexUserSessionId=00112233445566778899aabbccddeeff"},
             jsonRefusal("HTTP/1.1 401 Unauthorized",
                         "Wrong Bearer, please renew Web API Access Token", 401),
             {}},
            {"413 over the bound of a login's JSON, or of any JSON", "/api/v1/login", json,
             jsonRefusal("HTTP/1.1 413 Request Entity Too Large", "Request body too large", 413),
             "HTTP/1.1 413 Request Entity Too Large\r\n" + webFaceHeaderLines
                     + "Content-Type: text/plain; charset=utf-8\r\nContent-Length: 24\r\n"
                       "Connection: close\r\n\r\nRequest Entity Too Large"},
            {"400 to an upgrade of an unknown WebSocket version", "/api/v1/events",
             {"-X", "GET", "-H", "Upgrade: websocket", "-H", "Connection: Upgrade", "-H",
              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==", "-H", "Sec-WebSocket-Version: 7"},
             "HTTP/1.1 400 Bad Request\r\nSec-WebSocket-Version: 13\r\n\r\n", {}},
            {"503 over the connection cap", "/api/v1/login", json,
             "HTTP/1.1 503 Service Unavailable\r\n" + webFaceHeaderLines
                     + "Connection: close\r\nContent-Length: 0\r\n\r\n",
             {}, true},
    };
    for (const qint64 size : {2 * mebibyte, 64 * mebibyte}) {
        const QString body = writePatternFile(QStringLiteral("bodies/%1").arg(size), size);
        for (const RefusalOfABodyRow &row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(size) + " bytes");
            std::vector<std::unique_ptr<halvex_test_client::TestClient>> holders;
            if (row.isOverTheCap) {
                startProcessor(QString(), {2, 2});
                for (int i = 0; i < 2; ++i) {
                    holders.push_back(connectedClient());
                    ASSERT_TRUE(holders.back());
                    holders.back()->sendRaw("GET /index.html HTTP/1.1\r\nHost: h\r\n\r\n");
                    ASSERT_TRUE(holders.back()->nextHttpResponse());
                }
                m_requests.clear();
            }
            QStringList arguments {"--parallel", "--parallel-immediate", "--parallel-max",
                                   QString::number(clientsAtOnce), "-i", "-H", "Expect:",
                                   "--data-binary", "@" + body, "-w", "%{exitcode} "};
            arguments << row.arguments;
            for (int i = 0; i < clientsAtOnce; ++i)
                arguments << url(row.path) << "-o" << tempPath() + QStringLiteral("/answer%1").arg(i);
            const QByteArray expected
                = size > WebFaceLimits::maxJsonBodySize && !row.expectedOverTheJsonBound.isEmpty()
                ? row.expectedOverTheJsonBound
                : row.expected;
            const CurlRun run = runCurl(arguments);
            EXPECT_EQ(run.exitCode, 0) << run.out.constData() << run.err.constData();
            for (int i = 0; i < clientsAtOnce; ++i) {
                QFile answer(tempPath() + QStringLiteral("/answer%1").arg(i));
                EXPECT_TRUE(answer.open(QIODevice::ReadOnly)) << i;
                EXPECT_EQ(answer.readAll().toStdString(), expected.toStdString())
                        << "client " << i;
                answer.remove();
            }
            if (row.isOverTheCap)
                startProcessor(QString());
        }
    }
    EXPECT_TRUE(m_requests.isEmpty());
}

// Paths sent as they are, dot segments included: nothing outside the web
// root is served, however the path gets there.
TEST_F(CurlTest, PathTraversalFindsNothingOutsideTheWebRoot)
{
    writeFile("web/inside.html", "INSIDE");
    writeFile("secret.html", "SECRET");
    ASSERT_TRUE(QFile::link("../secret.html", tempPath() + "/web/link.html"));
    startProcessor(tempPath() + "/web");
    const struct
    {
        const char *path;
        QByteArray status;
    } rows[] {
            {"/inside.html", "200"},
            {"/../secret.html", "404"},
            {"/./../secret.html", "404"},
            {"/inside/../../secret.html", "404"},
            {"/%2e%2e/secret.html", "404"},
            {"/..%2fsecret.html", "404"},
            {"/link.html", "404"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        const CurlRun run = runCurl({"--path-as-is", "-w", "\n%{http_code}", url(row.path)});
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_TRUE(run.out.endsWith("\n" + row.status)) << run.out.constData();
        EXPECT_FALSE(run.out.contains("SECRET")) << run.out.constData();
    }
}

TEST_F(CurlTest, Http10RequestIsAnsweredAndClosed)
{
    const CurlRun run = runCurl({"--http1.0", "-i", url("/")});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.out.startsWith("HTTP/1.1 200 OK\r\n")) << run.out.constData();
    EXPECT_EQ(headerIn(run.out, "Connection"), "close");
    EXPECT_TRUE(run.out.contains("<h1>Welcome to Halvex Server</h1>"));
}

} // namespace
