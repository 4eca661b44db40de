#include "WebApiFilesFixture.h"
#include "WebFaceLimits.h"

#include "impl/HttpRequestProcessorImpl.h"

#include "attachment_file_storage/AttachmentDiskSpace.h"

#include "test_support/WaitUntil.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>

#include <memory>

namespace {

using attachment_file_storage::AttachmentDiskSpace;
using http_request_processor_impl::HttpRequestProcessorImpl;
using halvex_test_client::HttpReply;
using halvex_test_client::TestClient;
using test_support::waitUntil;

constexpr qint64 gibibyte = 1024 * mebibyte;
const QByteArray formType = "multipart/form-data; boundary=b0undary";
// A file part's start: read, it would make a temporary file at once.
const QByteArray formStart = "--b0undary\r\nContent-Disposition: form-data; name=\"file\"; "
                             "filename=\"a.bin\"\r\nContent-Type: application/octet-stream\r\n\r\n";
const QByteArray formEnd = "\r\n--b0undary--\r\n";

// Bodies are read only for heads that pass: the route must take a body of
// its kind and the credentials must hold, else the refusal goes out before
// the body is read. Uploads that do not fit on the disk beside the
// attachments' reserve are refused up front or stopped on the way.
class UploadAdmissionTest : public WebApiFilesFixture
{
protected:
    void TearDown() override
    {
        AttachmentDiskSpace::setVolumeReader({});
        WebApiFilesFixture::TearDown();
    }

    QString uploadsDir() { return tempPath() + QStringLiteral("/http_uploads"); }

    // Files under the uploads folder that this process holds open, named
    // or not (a part being written has no name yet).
    int openUploads()
    {
        const QString folder = QDir(uploadsDir()).canonicalPath() + u'/';
        int count = 0;
        for (const QFileInfo &descriptor : QDir(QStringLiteral("/proc/self/fd"))
                                               .entryInfoList(QDir::AllEntries | QDir::System
                                                              | QDir::NoDotAndDotDot))
            count += descriptor.symLinkTarget().startsWith(folder) ? 1 : 0;
        return count;
    }

    QByteArray bearerOf(qint64 userId)
    {
        return "Authorization: Bearer " + createWebSession(userId).toHex() + "\r\n";
    }

    static QByteArray requestHead(const QByteArray &method, const QByteArray &target,
                                  const QByteArray &lines, const QByteArray &contentType,
                                  qint64 contentLength)
    {
        return method + " " + target + " HTTP/1.1\r\n" + lines + "Content-Type: " + contentType
             + "\r\n"
             + (contentLength >= 0 ? "Content-Length: " + QByteArray::number(contentLength) + "\r\n"
                                   : QByteArray());
    }

    static QByteArray postHead(const QByteArray &target, const QByteArray &lines,
                               const QByteArray &contentType, qint64 contentLength)
    {
        return requestHead("POST", target, lines, contentType, contentLength);
    }

    // Counts what the client hands to the kernel from now on.
    static std::shared_ptr<qint64> countSentBytes(TestClient &client)
    {
        auto sent = std::make_shared<qint64>(0);
        QObject::connect(&client.socket(), &QSslSocket::encryptedBytesWritten,
                         [sent](qint64 bytes) { *sent += bytes; });
        return sent;
    }

    // A refusal closes the connection and carries the hook's headers;
    // nothing of the request reached a handler, no part's file is left.
    void expectRefusal(TestClient &client, const HttpReply &reply)
    {
        EXPECT_EQ(reply.header("Connection"), "close");
        EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), "*");
        EXPECT_EQ(reply.header("Cache-Control"), "private, max-age=0, s-maxage=0, no-cache, no-store");
        EXPECT_TRUE(client.expectHttpClose());
        EXPECT_TRUE(m_requests.isEmpty());
        EXPECT_TRUE(waitUntil([this] { return QDir(uploadsDir()).isEmpty() && openUploads() == 0; }));
    }

    static QString errorTextOf(const HttpReply &reply)
    {
        return QJsonDocument::fromJson(reply.body).object().value("errorText").toString();
    }
};

// Each refusal twice: asked with "Expect: 100-continue" (the refusal comes
// instead of the "100 Continue"), and with the body sent at once (the
// server reads no more than a small drain of it). Without a valid session
// a body is taken by the login alone, and only as large as a login's JSON.
TEST_F(UploadAdmissionTest, RefusedHeadsStoreNothingOfTheirBodies)
{
    const QByteArray shareFiles = "/api/v1/share-files?roomId=" + QByteArray::number(m_roomA);
    const QByteArray messages = "/api/v1/rooms/" + QByteArray::number(m_roomA) + "/messages";
    const QByteArray wrongPassword = "Authorization: Basic " + QByteArray("alice:wrong").toBase64() + "\r\n";
    const QByteArray aliceBearer = bearerOf(m_alice);
    const QString noBodyHere = QStringLiteral("No request body is taken on this path");
    const qint64 loginBound = WebFaceLimits::maxLoginBodySize;
    const struct
    {
        const char *name;
        QByteArray method;
        QByteArray target;
        QByteArray lines;
        QByteArray contentType;
        qint64 bodySize;
        int status;
        // The JSON answer's error text, or the plain text answer.
        QString errorText;
    } rows[] {
            {"no credentials", "POST", shareFiles, "", formType, 48 * mebibyte, 400,
             "The Authorization HTTP-header or HalvexUserSessionId cookie expected"},
            {"wrong Bearer", "POST", shareFiles, "Authorization: Bearer 00112233\r\n", formType,
             48 * mebibyte, 401, "Wrong Bearer, please renew Web API Access Token"},
            {"wrong password", "POST", shareFiles, wrongPassword, formType, 48 * mebibyte, 401,
             "Invalid password"},
            {"JSON body without credentials", "POST", messages, "", "application/json",
             8 * mebibyte, 400, "The Authorization HTTP-header or HalvexUserSessionId cookie expected"},
            {"form where the route takes none", "POST", messages, aliceBearer, formType,
             48 * mebibyte, 415, "Multipart form not taken on this path"},
            {"login larger than a login's JSON", "POST", "/api/v1/login", "", "application/json",
             loginBound + 1, 413, "Request body too large"},
            {"form on a static path", "POST", "/upload.html", "", formType, 48 * mebibyte, 413,
             noBodyHere},
            {"JSON on a static path", "POST", "/notes.html", aliceBearer, "application/json",
             mebibyte, 413, noBodyHere},
            {"GET of a static path with a body", "GET", "/index.html", "", "text/plain", mebibyte,
             413, noBodyHere},
            {"pre-flight with a body", "OPTIONS", "/api/v1/login", "", "text/plain", mebibyte, 413,
             noBodyHere},
    };
    for (const auto &row : rows) {
        const QByteArray body = formStart + QByteArray(row.bodySize - formStart.size(), 'd');
        for (const bool expectsContinue : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (expectsContinue ? ", Expect" : ", body at once"));
            const auto client = connectedClient();
            ASSERT_TRUE(client);
            const QByteArray head
                = requestHead(row.method, row.target, row.lines, row.contentType, body.size());
            const std::shared_ptr<qint64> sent = countSentBytes(*client);
            client->sendRaw(expectsContinue ? head + "Expect: 100-continue\r\n\r\n" : head + "\r\n" + body);
            const std::optional<HttpReply> reply = client->nextHttpResponse();
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->statusCode, row.status) << reply->body.constData();
            if (reply->header("Content-Type") == "application/json") {
                EXPECT_EQ(errorTextOf(*reply), row.errorText);
            } else {
                EXPECT_EQ(QString::fromUtf8(reply->body), row.errorText);
            }
            expectRefusal(*client, *reply);
            // The loopback's buffers take a few MiB; the server reads no
            // more than the drain of it.
            EXPECT_LT(*sent, 24 * mebibyte);
        }
    }
}

// A head that passes gets its "100 Continue", and its request is served as
// the head's credentials say, Basic ones included (checked once).
TEST_F(UploadAdmissionTest, AcceptedHeadIsContinuedAndServed)
{
    const QByteArray message = "--b0undary\r\nContent-Disposition: form-data; name=\"message\"\r\n"
                               "Content-Type: application/json\r\n\r\n{\"content\": \"hello\"}\r\n";
    const QByteArray data = patternBytes(0, 3 * mebibyte);
    const QByteArray body = message + formStart.mid(0, formStart.size() - 2)
                          + "Content-SHA1: " + sha1Of(data).toHex() + "\r\n\r\n" + data + formEnd;
    const QByteArray target = "/api/v1/share-files?roomId=" + QByteArray::number(m_roomA);
    const QByteArray credentials[] {
            bearerOf(m_alice),
            "Authorization: Basic " + ("alice:" + QByteArray(password)).toBase64() + "\r\n"};
    for (const QByteArray &lines : credentials) {
        SCOPED_TRACE(lines.constData());
        m_requests.clear();
        const auto client = connectedClient();
        ASSERT_TRUE(client);
        client->sendRaw(postHead(target, lines, formType, body.size()) + "Expect: 100-continue\r\n\r\n");
        const std::optional<HttpReply> interim = client->nextHttpResponse();
        ASSERT_TRUE(interim);
        EXPECT_EQ(interim->statusCode, 100);
        client->sendRaw(body);
        const std::optional<HttpReply> reply = client->nextHttpResponse();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->statusCode, 200) << reply->body.constData();
        ASSERT_EQ(m_requests.size(), 1);
        ASSERT_EQ(m_requests.first().parts.size(), 2);
        const ReceivedPart &file = m_requests.first().parts.at(1);
        EXPECT_EQ(file.sha1, sha1Of(data));
        EXPECT_TRUE(file.isClosed);
    }
}

// The reserve is 1 GiB of this 100 GiB volume.
TEST_F(UploadAdmissionTest, FormThatWouldNotFitOnTheDiskIsRefusedUpFront)
{
    AttachmentDiskSpace::setVolumeReader([](const QString &) {
        return AttachmentDiskSpace::Volume {gibibyte + 2 * mebibyte, 100 * gibibyte};
    });
    const QByteArray target = "/api/v1/share-files?roomId=" + QByteArray::number(m_roomA);
    const QByteArray lines = bearerOf(m_alice) + "Expect: 100-continue\r\n";
    const struct
    {
        qint64 contentLength;
        int status;
    } rows[] {{2 * mebibyte, 100}, {2 * mebibyte + 1, 507}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.contentLength);
        const auto client = connectedClient();
        ASSERT_TRUE(client);
        client->sendRaw(postHead(target, lines, formType, row.contentLength) + "\r\n");
        const std::optional<HttpReply> reply = client->nextHttpResponse();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->statusCode, row.status);
        if (row.status == 507) {
            EXPECT_EQ(errorTextOf(*reply), "Not enough disk space for the upload");
            expectRefusal(*client, *reply);
        }
    }
}

// The disk fills while a form with no length declared streams in: the
// first look finds room for more than the first grant, the next one does
// not. The upload stops there and its files go.
TEST_F(UploadAdmissionTest, FormThatFillsTheDiskOnTheWayIsStoppedAndRemoved)
{
    const auto looks = std::make_shared<int>(0);
    AttachmentDiskSpace::setVolumeReader([looks](const QString &) {
        const qint64 room = ++*looks == 1 ? 12 * mebibyte : mebibyte;
        return AttachmentDiskSpace::Volume {gibibyte + room, 100 * gibibyte};
    });
    const QByteArray target = "/api/v1/share-files?roomId=" + QByteArray::number(m_roomA);
    const auto client = connectedClient();
    ASSERT_TRUE(client);
    client->sendRaw(postHead(target, bearerOf(m_alice), formType, -1) + "\r\n" + formStart);
    for (int i = 0; i < 32 && client->isConnected() && client->bufferedByteCount() == 0; ++i) {
        client->sendRaw(patternBytes(i * mebibyte, mebibyte));
        passBytesOn();
    }
    const std::optional<HttpReply> reply = client->nextHttpResponse();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->statusCode, 507);
    EXPECT_EQ(reply->body, "Insufficient Storage");
    EXPECT_EQ(*looks, 2);
    expectRefusal(*client, *reply);
}

} // namespace
