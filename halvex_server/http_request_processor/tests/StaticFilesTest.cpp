/*
 * Serves files from a temporary web root and checks what each path gets back: status, content type
 * and body, and that neither the file outside the root nor the root's own location ever shows up
 * in a reply. SetUp lays out the same tree for every test and only then starts the processor on
 * it. The tests talk to the server through raw requests on connected clients. They also cover a
 * file that cannot be read and files kept in memory whose source changes on disk.
 */
#include "HttpFixture.h"

#include <QDir>
#include <QFile>

#include <sys/fsuid.h>

namespace {

using halvex_test_client::HttpReply;

constexpr uid_t nobodyUid = 65534;

// A web root beside a file outside it, with a link to each.
class StaticFilesTest : public HttpFixture
{
protected:
    void SetUp() override
    {
        HttpFixture::SetUp();
        writeFile("web/index.html", "<p>root index</p>");
        writeFile("web/app.js", "export const answer = 42;");
        writeFile("web/css/site.css", "p { color: teal; }");
        writeFile("web/favicon.ico", QByteArray("\x00\x00\x01\x00", 4));
        writeFile("secret.html", "SECRET");
        // A folder whose name ends in .html, so a path that looks like a page is not a file; it is
        // answered 404 below.
        ASSERT_TRUE(QDir().mkpath(tempPath() + "/web/folder.html"));
        // Relative link targets resolve from the link's own folder: alias.js leads to web/app.js
        // inside the root, outside.html to the temp folder's secret.html.
        ASSERT_TRUE(QFile::link("app.js", tempPath() + "/web/alias.js"));
        ASSERT_TRUE(QFile::link("../secret.html", tempPath() + "/web/outside.html"));
        startProcessor(tempPath() + "/web");
    }
};

TEST_F(StaticFilesTest, FilesOfTheWebRootWithTheirContentTypes)
{
    const QString webRoot = QDir(tempPath() + "/web").absolutePath();
    const struct
    {
        QByteArray path;
        int status;
        QByteArray contentType;
        QByteArray body;
    } rows[] {
            {"/", 200, "text/html; charset=utf-8", "<p>root index</p>"},
            {"/index.html", 200, "text/html; charset=utf-8", "<p>root index</p>"},
            {"/app.js", 200, "text/javascript", "export const answer = 42;"},
            {"/css/site.css", 200, "text/css", "p { color: teal; }"},
            {"/favicon.ico", 200, "image/x-icon", QByteArray("\x00\x00\x01\x00", 4)},
            {"/alias.js", 200, "text/javascript", "export const answer = 42;"},
            // The compiled-in pages are not used beside a web root.
            {"/styles.css", 404, "text/html; charset=utf-8",
             "<html>\r\n<body>\r\nResource not found: /styles.css\r\n</body>\r\n</html>\r\n"},
            {"/a<b>.html", 404, "text/html; charset=utf-8",
             "<html>\r\n<body>\r\nResource not found: /a&lt;b&gt;.html\r\n</body>\r\n</html>\r\n"},
            {"/folder.html", 404, "text/html; charset=utf-8", QByteArray()},
            {"/outside.html", 404, "text/html; charset=utf-8", QByteArray()},
            {"/readme.txt", 404, "text/plain; charset=utf-8", "Resource not found: /readme.txt"},
    };
    const auto client = connectedClient();
    ASSERT_TRUE(client);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path.constData());
        client->sendRaw("GET " + row.path + " HTTP/1.1\r\n\r\n");
        const std::optional<HttpReply> reply = client->nextHttpResponse();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->statusCode, row.status);
        EXPECT_EQ(reply->header("Content-Type"), row.contentType);
        // A null body marks rows whose body is left unchecked; only their status and type are
        // compared.
        if (!row.body.isNull()) {
            EXPECT_EQ(reply->body, row.body);
        }
        // Checked on every reply, not only the 404s, so no answer may carry the file outside the
        // root.
        EXPECT_FALSE(reply->body.contains("SECRET"));
        // Where the web root lies on the server is nobody's business.
        EXPECT_FALSE(reply->body.contains(webRoot.toUtf8()));
    }
}

// Permissions that root would pass over are kept by taking the file system
// rights of nobody on this thread (the server's) for the request.
TEST_F(StaticFilesTest, FileThatCannotBeReadIsAnswered500NamingThePathAskedFor)
{
    const QString locked = writeFile("web/locked.html", "LOCKED");
    // No permissions at all, so only a user that passes over them could read the file.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    // The folders keep execute and read for others, so nobody can reach locked.html and fails only
    // at reading it; without this the lookup itself would fail and the answer would not be the 500
    // expected below.
    for (const QString &folder : {tempPath(), tempPath() + "/web"})
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                      | QFileDevice::ExeOther));
    const auto client = connectedClient();
    ASSERT_TRUE(client);
    // setfsuid returns the previous file system user, which is put back only once the reply has
    // come, since the request is handled while the client waits for it.
    const uid_t fileSystemUser = ::setfsuid(nobodyUid);
    client->sendRaw("GET /locked.html HTTP/1.1\r\n\r\n");
    const std::optional<HttpReply> reply = client->nextHttpResponse();
    ::setfsuid(fileSystemUser);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->statusCode, 500);
    EXPECT_EQ(reply->header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(reply->body, "<html>\r\n<body>\r\nCannot read file: /locked.html\r\n</body>\r\n</html>\r\n");
    EXPECT_EQ(criticalCountStartingWith("Cannot read file:"), 1);
}

// Files served once are kept in memory; what was kept must never outlive
// the file it came from, nor let a link that now leads outside be served.
TEST_F(StaticFilesTest, KeptFilesFollowChangesOnDisk)
{
    // Each fetch uses a fresh connection that closes after one answer, so no request rides on
    // state from an earlier one.
    const auto get = [this](const QByteArray &path) {
        const auto client = connectedClient();
        client->sendRaw("GET " + path + " HTTP/1.1\r\nConnection: close\r\n\r\n");
        return client->nextHttpResponse();
    };
    const QString page = tempPath() + "/web/page.html";
    writeFile("web/page.html", "version 1");
    writeFile("web/other.html", "other page");
    ASSERT_TRUE(QFile::link("other.html", tempPath() + "/web/moving.html"));
    // Serving both once puts them among the kept files, so the fetches after the changes test what
    // was kept.
    for (const QByteArray path : {"/page.html", "/moving.html"}) {
        const auto first = get(path);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->statusCode, 200);
    }

    // Rewritten in place with the same size.
    QFile rewritten(page);
    // ReadWrite does not truncate: "version 2" overwrites the 9 bytes of "version 1", leaving size
    // unchanged.
    ASSERT_TRUE(rewritten.open(QIODevice::ReadWrite));
    rewritten.write("version 2");
    rewritten.close();
    // Pointed outside the web root.
    ASSERT_TRUE(QFile::remove(tempPath() + "/web/moving.html"));
    ASSERT_TRUE(QFile::link("../secret.html", tempPath() + "/web/moving.html"));

    const auto changed = get("/page.html");
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->body, "version 2");
    const auto moved = get("/moving.html");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->statusCode, 404);
    EXPECT_FALSE(moved->body.contains("SECRET"));

    // Removing a file that has been kept must give 404, not the copy held in memory.
    ASSERT_TRUE(QFile::remove(page));
    const auto removed = get("/page.html");
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->statusCode, 404);
}

} // namespace
