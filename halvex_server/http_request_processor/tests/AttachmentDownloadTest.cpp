/*
 * Exercises downloads through the Web API as a client sees them: each test stores attachments or a
 * user picture through the fixture and the engine, then requests them with getAs under a user's
 * login and checks the status, body and headers of the answer. The table-driven cases run in loops
 * under SCOPED_TRACE, so a failure names its row. Rooms m_roomA and m_roomB, the users and helpers
 * such as storedAttachment and downloadPath come from WebApiFilesFixture.
 */
#include "WebApiFilesFixture.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/UserPictureEngine.h"

#include "users/UserPictureProperties.h"

#include <QFile>

using namespace persistent_data_entities;

namespace {

using AttachmentDownloadTest = WebApiFilesFixture;

// Names that would break the header, or let the file name speak for the
// server, come out escaped; the type follows the extension alone, and no
// type lets a browser run the file as part of the server's site.
TEST_F(AttachmentDownloadTest, DownloadHeadersEscapeTheNameAndKeepTheFileInert)
{
    // Each row pairs a stored file name with the exact Content-Disposition expected and the start
    // of its Content-Type. A quote and a backslash come out backslash-escaped. CR, LF and tab are
    // dropped, so "line\r\nSet-Cookie: x=1\t.txt" gives "lineSet-Cookie: x=1.txt" and no header of
    // its own. Each non-ASCII character becomes "_" in filename, while the UTF-8 name goes
    // percent-encoded into filename*, with space as %20 and quote as %22. The last row's single
    // character beyond the basic plane is four UTF-8 bytes, yet it yields one underscore.
    const struct
    {
        const char *name;
        QString fileName;
        QByteArray disposition;
        QByteArray contentType;
    } rows[] {
            {"plain", "report.pdf", R"(inline; filename="report.pdf")", "application/pdf"},
            {"quote", R"(say "hi".html)", R"(inline; filename="say \"hi\".html")", "text/html"},
            {"backslash", R"(back\slash.svg)", R"(inline; filename="back\\slash.svg")", "image/svg+xml"},
            {"control characters", "line\r\nSet-Cookie: x=1\t.txt",
             R"(inline; filename="lineSet-Cookie: x=1.txt")", "text/plain"},
            {"beyond ASCII", QString::fromUtf8("Résumé \"1\".txt"),
             R"(inline; filename="R_sum_ \"1\".txt"; filename*=UTF-8''R%C3%A9sum%C3%A9%20%221%22.txt)",
             "text/plain"},
            {"beyond the basic plane", QString::fromUtf8("\xF0\x9F\x98\x80.bin"),
             R"(inline; filename="_.bin"; filename*=UTF-8''%F0%9F%98%80.bin)", "application/octet-stream"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The same script-bearing SVG is stored under every name, so the .pdf and .txt rows show
        // that the type comes from the extension and not from the bytes.
        const QByteArray content = "<svg onload=\"alert(document.cookie)\"></svg>";
        const qint64 attachmentId = storedAttachment(m_roomA, row.fileName, content);
        const Answer answer = getAs(QStringLiteral("bob"), downloadPath(attachmentId, row.fileName));
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, content);
        EXPECT_EQ(answer.header("Content-Disposition"), row.disposition);
        // startsWith lets the server add parameters after the type; the actual value is printed on
        // failure.
        EXPECT_TRUE(answer.header("Content-Type").startsWith(row.contentType))
                << answer.header("Content-Type").constData();
        // These three headers must hold for every row, whatever its type.
        EXPECT_EQ(answer.header("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(answer.header("Content-Security-Policy"), "sandbox");
        EXPECT_EQ(answer.header("Cache-Control"), "private, max-age=86400");
    }
}

TEST_F(AttachmentDownloadTest, NothingToGiveIsNotFound)
{
    // Exactly twelve bytes, so the shortened file below holds 11 and no longer matches its
    // recorded size.
    const QByteArray content = "twelve bytes";
    const qint64 ready = storedAttachment(m_roomA, QStringLiteral("Report final.pdf"), content);
    const qint64 uploading = storedAttachment(m_roomA, QStringLiteral("uploading.txt"), content);
    // Marked as still uploading, so its file is not yet offered.
    m_engine->attachmentEngine()->setAttachmentState(uploading,
                                                     AttachmentState::UploadFromClientToServerInProgress);
    const qint64 fileGone = storedAttachment(m_roomA, QStringLiteral("gone.txt"), content);
    QFile::remove(attachmentFilePath(fileGone));
    const qint64 fileShort = storedAttachment(m_roomA, QStringLiteral("short.txt"), content);
    QFile::resize(attachmentFilePath(fileShort), content.size() - 1);
    const qint64 othersRoom = storedAttachment(m_roomB, QStringLiteral("theirs.txt"), content);

    // The name in the path must match the stored one exactly, case included. An id of 20 digits
    // exceeds the 19-digit range of qint64, so it is refused as a bad request instead of being
    // looked up. An attachment in a room bob is not a member of gives 403, not 404.
    const struct
    {
        const char *name;
        QString path;
        int status;
    } rows[] {
            {"the stored name", downloadPath(ready, QStringLiteral("Report final.pdf")), 200},
            {"a name in another case", downloadPath(ready, QStringLiteral("report final.pdf")), 404},
            {"a longer name", downloadPath(ready, QStringLiteral("Report final.pdf.exe")), 404},
            {"no such attachment", downloadPath(999, QStringLiteral("x.txt")), 404},
            {"no such attachment, as JSON", QStringLiteral("/api/v1/attachments/999"), 404},
            {"an upload under way", downloadPath(uploading, QStringLiteral("uploading.txt")), 404},
            {"a file gone from the store", downloadPath(fileGone, QStringLiteral("gone.txt")), 404},
            {"a file shorter than recorded", downloadPath(fileShort, QStringLiteral("short.txt")), 404},
            {"a room of others", downloadPath(othersRoom, QStringLiteral("theirs.txt")), 403},
            {"an id of 20 digits", QStringLiteral("/api/v1/attachments/99999999999999999999"), 400},
            {"an id of 20 digits with a name", QStringLiteral("/api/v1/attachments/99999999999999999999/x.txt"),
             400},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Answer answer = getAs(QStringLiteral("bob"), row.path);
        EXPECT_EQ(answer.status, row.status) << answer.body.constData();
        if (row.status == 200) {
            EXPECT_EQ(answer.body, content);
        } else {
            // Every refusal carries a JSON body whose httpStatusCode repeats the HTTP status.
            EXPECT_EQ(answer.json().value("httpStatusCode").toInt(), row.status) << answer.body.constData();
        }
    }
}

TEST_F(AttachmentDownloadTest, ThumbnailIsTheUsersPictureAsJpeg)
{
    // One pixel in PNG; the engine makes the thumbnail of it.
    const QByteArray png = QByteArray::fromBase64(
            "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
    m_engine->userPictureEngine()->setUserPictureImageData(m_bob, png, UserPictureProperties());
    // The expected thumbnail is taken from the engine itself, so the test compares bytes without
    // depending on how the engine scales or encodes. The ASSERT keeps an empty result from
    // matching an empty body.
    const QByteArray thumbnail = m_engine->userPictureEngine()->userThumbnailByUserId(m_bob);
    ASSERT_FALSE(thumbnail.isEmpty());

    // alice fetches bob's thumbnail; it comes as JPEG under the fixed name thumbnail.jpg, whatever
    // was uploaded.
    const Answer withPicture = getAs(QStringLiteral("alice"),
                                     QStringLiteral("/api/v1/users/%1/thumbnail.jpg").arg(m_bob));
    EXPECT_EQ(withPicture.status, 200);
    EXPECT_EQ(withPicture.header("Content-Type"), "image/jpeg");
    EXPECT_EQ(withPicture.header("Content-Disposition"), R"(inline; filename="thumbnail.jpg")");
    EXPECT_EQ(withPicture.body, thumbnail);

    const struct
    {
        const char *name;
        QString path;
        int status;
    } refusals[] {
            {"no picture", QStringLiteral("/api/v1/users/%1/thumbnail.jpg").arg(m_alice), 404},
            {"no such user", QStringLiteral("/api/v1/users/999/thumbnail.jpg"), 404},
            {"an id of 20 digits", QStringLiteral("/api/v1/users/99999999999999999999/thumbnail.jpg"), 400},
    };
    for (const auto &row : refusals) {
        SCOPED_TRACE(row.name);
        const Answer answer = getAs(QStringLiteral("alice"), row.path);
        EXPECT_EQ(answer.status, row.status);
        // Refusals answer in JSON even on a .jpg path.
        EXPECT_EQ(answer.header("Content-Type"), "application/json");
    }
}

} // namespace
