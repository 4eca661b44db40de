/*
 * Checks that a server whose storage directory sits on a small tmpfs keeps working when that disk
 * fills: posts are refused with a disk-full error, reads still answer, and connections stay open.
 * It also checks that posting resumes once space is freed, and that after a restart exactly the
 * acknowledged posts are stored. SmallVolume mounts the tmpfs, fills it with a filler file and
 * deletes that file again. The fixture mounts the volume in SetUp before starting a
 * HalvexServerInstance over a storage folder inside it, and TearDown destroys the server before
 * unmounting. Posts go through the binary protocol, the Web API and share-files uploads, while
 * storedTexts reads the restarted server's engine directly.
 */
#include "HalvexServerInstance.h"
#include "ShareFilesUpload.h"
#include "TestCertificateStorage.h"

#include "HalvexServer.h"

#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserEngine.h"

#include "TestClient.h"
#include "messages/connection/HandshakeResponse.h"
#include "messages/sessions/LoginResponse.h"
#include "messages/text_messages/CreateTextMessageRequest.h"
#include "messages/text_messages/CreateTextMessageResponse.h"
#include "messages/text_messages/LatestTextMessagesInRoomRequest.h"
#include "messages/text_messages/LatestTextMessagesInRoomResponse.h"
#include "rooms/Room.h"
#include "text_messages/TextMessage.h"
#include "text_messages/TextMessageSet.h"
#include "users/User.h"

#include "test_support/LogCapturingTest.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStorageInfo>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>

using namespace client_server_protocol;
using namespace persistent_data_entities;

namespace {

// The exact error text the tests expect for a write refused for lack of space; binary answers must
// equal it, and Web bodies must contain it.
const QString diskFullText = QStringLiteral("The server could not store the change: the disk is full");

// A small file system of the test's own: a tmpfs mounted over a folder of
// the test (the tests run as root), unmounted however the test ends, even
// with files still open in it. fill() takes its last free block with a file
// of the test; free() gives them back.
class SmallVolume
{
public:
    // On failure m_isMounted stays false and m_error says why, so callers must check isMounted.
    // size goes straight into the tmpfs options: "16m" gives "size=16m,mode=0700".
    SmallVolume(const QString &path, const QByteArray &size)
        : m_path(path)
    {
        if (!QDir().mkpath(path)) {
            m_error = QStringLiteral("cannot make ") + path;
            return;
        }
        const QByteArray options = "size=" + size + ",mode=0700";
        // The mount source name is only a label; tmpfs has no backing device.
        if (::mount("halvex-test", QFile::encodeName(path).constData(), "tmpfs",
                    MS_NOSUID | MS_NODEV | MS_NOEXEC, options.constData())
            != 0) {
            m_error = QStringLiteral("mount: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_isMounted = true;
    }
    // MNT_DETACH unmounts lazily, so the unmount goes ahead even while the filler or other files
    // are still open; its result is not checked.
    ~SmallVolume()
    {
        if (m_isMounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    SmallVolume(const SmallVolume &) = delete;
    SmallVolume &operator=(const SmallVolume &) = delete;

    bool isMounted() const { return m_isMounted; }
    const QString &error() const { return m_error; }

    // Leaves at most keptBytes free, in whole pages.
    bool fill(qint64 keptBytes = 0)
    {
        QFile filler(fillerPath());
        // Unbuffered makes each write reach the tmpfs at once, so freeBytes sees it; Append lets a
        // later fill continue the same filler.
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
        // Pieces shrink from 1 MiB through 256, 64 and 16 KiB to 4 KiB. Each size is written while
        // one more piece would still leave keptBytes free and the write goes through whole. With
        // keptBytes 0, the loop ends with less than 4096 bytes free, which on page-sized tmpfs
        // means none.
        for (qint64 piece = 1 << 20; piece >= 4096; piece /= 4) {
            const QByteArray bytes(piece, 'f');
            while (freeBytes() - piece >= keptBytes && filler.write(bytes) == piece) {
            }
        }
        // Success only if free space got down to keptBytes; the default fill() demands a
        // completely full volume.
        return freeBytes() <= keptBytes;
    }
    // Deleting the filler gives back all the space fill() took; the result of the removal is not
    // checked.
    void free() { QFile::remove(fillerPath()); }

private:
    QString fillerPath() const { return m_path + QStringLiteral("/filler"); }
    qint64 freeBytes() const
    {
        return QStorageInfo(m_path).bytesFree();
    }

    QString m_path;
    QString m_error;
    bool m_isMounted = false;
};

// A whole server in the test's process over a storage directory on a small
// volume that the test fills and frees; clients over real loopback TLS.
class DiskFullEndToEndTest : public test_support::LogCapturingTest
{
protected:
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        // Without root the test is skipped before anything is mounted or started.
        if (::geteuid() != 0)
            GTEST_SKIP() << "Mounting the small volume needs root, as the tests run here.";
        // The storage directory lies inside the volume, so the certificate, database and
        // attachments all share its 16 MB.
        m_volume = std::make_unique<SmallVolume>(volumePath(), "16m");
        ASSERT_TRUE(m_volume->isMounted()) << qPrintable(m_volume->error());
        ASSERT_TRUE(storeTestCertificateIn(storageDir()));
        ASSERT_TRUE(start());
    }

    void TearDown() override
    {
        // The server goes first, then the volume is unmounted beneath its former storage.
        m_server.reset();
        m_volume.reset();
        LogCapturingTest::TearDown();
    }

    QString volumePath() { return tempPath() + QStringLiteral("/volume"); }
    QString storageDir() { return volumePath() + QStringLiteral("/storage"); }

    // Listens on port 0 so the system picks a free port, which port() reads back. Returns false
    // when the server fails to start or when no private room joins admin and bob.
    bool start()
    {
        CommandLineArgs args;
        args.m_listen = HostPort(QStringLiteral("127.0.0.1"), 0);
        args.m_storageDir = storageDir();
        m_server = std::make_unique<HalvexServerInstance>(args, nullptr);
        if (!m_server->start())
            return false;
        engine::Engine *engine = m_server->engine();
        const qint64 adminId = engine->userEngine()->findUserByUserName("admin").userId();
        const qint64 bobId = engine->userEngine()->findUserByUserName("bob").userId();
        m_roomId = engine->roomEngine()->findPrivateRoomByUserIds(adminId, bobId).roomId();
        return m_roomId > 0;
    }

    // Rebuilds the server over the same storage, so everything later read must come from disk. A
    // failed ASSERT here leaves only restart, not the test.
    void restart()
    {
        m_server.reset();
        ASSERT_TRUE(start());
    }

    quint16 port() const { return m_server->server()->listeningHostPort().port(); }

    // Yields nullptr if the connection, handshake or admin login fails.
    std::unique_ptr<halvex_test_client::TestClient> loggedInClient()
    {
        auto client = std::make_unique<halvex_test_client::TestClient>();
        if (!client->connectTo(port()) || !client->handshake())
            return nullptr;
        const auto login = client->login(QStringLiteral("admin"), QStringLiteral("kepno"));
        if (!login || login->status() != LoginResponseStatus::Success)
            return nullptr;
        return client;
    }

    // Sends without waiting, so several posts can be outstanding at once; answerTo collects each
    // one later by its request id.
    int sendPost(halvex_test_client::TestClient &client, const QString &text)
    {
        const int requestId = client.nextRequestId();
        client.send(CreateTextMessageRequest(requestId, m_roomId, 0, TextMessageType::Regular,
                                             TextMarkupType::TextPlain, text, QByteArray()));
        return requestId;
    }

    // The answer to the post: its error text, and the new message's id.
    struct PostAnswer
    {
        bool isAnswered = false;
        QString errorText;
        qint64 textMessageId = -1;
    };
    // A missing answer or one of another type gives the default PostAnswer, with isAnswered false
    // and id -1. An empty errorText means the post was stored.
    static PostAnswer answerTo(halvex_test_client::TestClient &client, int requestId)
    {
        const std::unique_ptr<NetworkMessage> answer = client.expectAnswerTo(requestId);
        if (!answer || answer->type() != CreateTextMessageResponse::messageType)
            return {};
        const auto &created = static_cast<const CreateTextMessageResponse &>(*answer);
        return {true, created.error().errorText(), created.createdTextMessageId()};
    }
    PostAnswer post(halvex_test_client::TestClient &client, const QString &text)
    {
        return answerTo(client, sendPost(client, text));
    }

    // The room's messages as the binary protocol reads them.
    QStringList readTexts(halvex_test_client::TestClient &client)
    {
        const int requestId = client.nextRequestId();
        // Asks for up to 1000 of the room's latest messages, starting from 0.
        client.send(LatestTextMessagesInRoomRequest(requestId, m_roomId, 0, 1000));
        const std::unique_ptr<NetworkMessage> answer = client.expectAnswerTo(requestId);
        if (!answer || answer->type() != LatestTextMessagesInRoomResponse::messageType)
            return {QStringLiteral("no answer")};
        QStringList texts;
        for (const TextMessage &message :
             static_cast<const LatestTextMessagesInRoomResponse &>(*answer).textMessages())
            texts.append(message.text());
        return texts;
    }

    // One Web API request over a connection of its own: the status.
    int webStatus(const QByteArray &method, const QByteArray &body = QByteArray())
    {
        // A fresh connection carrying raw HTTP with Basic auth for admin, without the binary
        // handshake. m_lastWebBody keeps the body for failure output and the disk-full check; 0
        // means no connection or no reply.
        halvex_test_client::TestClient client;
        if (!client.connectTo(port()))
            return 0;
        client.sendRaw(method + " /api/v1/rooms/" + QByteArray::number(m_roomId)
                       + "/messages HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic "
                       + QByteArray("admin:kepno").toBase64()
                       + "\r\nContent-Type: application/json\r\nContent-Length: "
                       + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        const auto reply = client.nextHttpResponse();
        m_lastWebBody = reply ? reply->body : QByteArray();
        return reply ? reply->statusCode : 0;
    }

    // A share-files upload of a small file into the room: the status.
    int shareFileStatus()
    {
        halvex_test_client::TestClient client;
        if (!client.connectTo(port()))
            return 0;
        // A 10000-byte file, which cannot fit on a completely full volume.
        client.sendRaw(shareFilesRequest(m_roomId, QStringLiteral("a file"), "small.txt",
                                         QByteArray(10000, 's'), "admin:kepno"));
        const auto reply = client.nextHttpResponse();
        m_lastWebBody = reply ? reply->body : QByteArray();
        return reply ? reply->statusCode : 0;
    }

    // The texts of the room as the restarted server has them stored.
    QStringList storedTexts()
    {
        QStringList texts;
        // Reads through the engine rather than the protocol, taking up to 100000 messages from the
        // start.
        for (const TextMessage &message : m_server->engine()->textMessageEngine()->selectNextTextMessagesInRoom(
                 m_roomId, 0, 0, 100000))
            texts.append(message.text());
        return texts;
    }

    std::unique_ptr<SmallVolume> m_volume;
    std::unique_ptr<HalvexServerInstance> m_server;
    qint64 m_roomId = 0;
    QByteArray m_lastWebBody;
};

// A post refused for space is answered with its error and the connection
// stays; reads answer while the disk is full; posting works again once
// there is room; and after a restart every post that was acknowledged is
// there, and none that was refused.
TEST_F(DiskFullEndToEndTest, APostRefusedForSpaceIsAnsweredAndTheServerGoesOnOnceThereIsRoom)
{
    const auto client = loggedInClient();
    ASSERT_TRUE(client);
    // Messages the new storage starts with are captured, so the comparisons only concern this
    // test's posts.
    const QStringList before = readTexts(*client);
    ASSERT_EQ(post(*client, "stored before").errorText, QString());

    // Fills the volume to zero free bytes, so any write that needs a new page must fail.
    ASSERT_TRUE(m_volume->fill());
    const PostAnswer refused = post(*client, "refused");
    EXPECT_TRUE(refused.isAnswered);
    EXPECT_EQ(refused.errorText, diskFullText);
    // The refused post must not show up, even though reads still work.
    EXPECT_EQ(readTexts(*client), before + QStringList {"stored before"});
    EXPECT_EQ(webStatus("GET"), 200) << m_lastWebBody.constData();
    // 507 is HTTP's Insufficient Storage status.
    EXPECT_EQ(webStatus("POST", R"({"content": "refused on the web"})"), 507)
        << m_lastWebBody.constData();
    EXPECT_TRUE(m_lastWebBody.contains(diskFullText.toUtf8())) << m_lastWebBody.constData();
    EXPECT_EQ(shareFileStatus(), 507) << m_lastWebBody.constData();
    EXPECT_TRUE(client->isConnected());

    // Posting must recover once space returns, with no restart needed.
    m_volume->free();
    EXPECT_EQ(post(*client, "stored after").errorText, QString());
    EXPECT_EQ(webStatus("POST", R"({"content": "stored on the web"})"), 200)
        << m_lastWebBody.constData();

    // After the restart only durable data counts: the refused posts must be absent and the
    // acknowledged ones present, in order.
    restart();
    const QStringList expected
        = before + QStringList {"stored before", "stored after", "stored on the web"};
    EXPECT_EQ(storedTexts(), expected);
}

// Three connections post, each its next post in every round, into a volume
// that fills while they do: every post is answered, stored or refused for
// the full disk, no connection is closed, and after a restart exactly the
// acknowledged posts are stored.
TEST_F(DiskFullEndToEndTest, ConnectionsPostingIntoAFillingDiskGetAnAnswerToEveryPost)
{
    constexpr int connections = 3;
    constexpr int postsEach = 150;
    std::vector<std::unique_ptr<halvex_test_client::TestClient>> clients;
    for (int i = 0; i < connections; ++i) {
        clients.push_back(loggedInClient());
        ASSERT_TRUE(clients.back());
    }
    // These texts are subtracted again after the restart, leaving only the posts of this test.
    const QStringList before = storedTexts();
    // Keeping 256 KiB free lets some posts of about 2000 bytes succeed before the disk runs out,
    // so both outcomes occur.
    ASSERT_TRUE(m_volume->fill(256 * 1024));
    const QString padding(2000, QLatin1Char('x'));
    const auto textOf = [&padding](int connection, int post) {
        return QStringLiteral("%1 %2 %3").arg(connection).arg(post).arg(padding);
    };

    QSet<QString> acknowledged;
    int refusedForSpace = 0;
    // Each round sends one post per connection before reading any answer, so the server handles
    // the three concurrently.
    for (int post = 0; post < postsEach; ++post) {
        QList<int> requestIds;
        for (int i = 0; i < connections; ++i)
            requestIds.append(sendPost(*clients[size_t(i)], textOf(i, post)));
        for (int i = 0; i < connections; ++i) {
            const PostAnswer answer = answerTo(*clients[size_t(i)], requestIds.at(i));
            // A post without an answer ends the test; any error other than disk-full is recorded
            // as a failure.
            ASSERT_TRUE(answer.isAnswered) << i << " " << post;
            if (answer.errorText.isEmpty())
                acknowledged.insert(textOf(i, post));
            else if (answer.errorText == diskFullText)
                ++refusedForSpace;
            else
                ADD_FAILURE() << qPrintable(answer.errorText);
        }
    }
    for (int i = 0; i < connections; ++i)
        EXPECT_TRUE(clients[size_t(i)]->isConnected()) << i;
    // Prints the counts for the log; these figures are not checked.
    std::cout << "[ FIGURES  ] " << connections * postsEach << " posts: " << acknowledged.size()
              << " stored, " << refusedForSpace << " answered with the disk-full error, "
              << connections - std::count_if(clients.begin(), clients.end(),
                                             [](const auto &c) { return c->isConnected(); })
              << " connections closed\n";
    // Both must be nonzero, or the volume never filled during the run, or nothing was ever stored.
    EXPECT_GT(refusedForSpace, 0);
    EXPECT_GT(acknowledged.size(), 0);

    m_volume->free();
    restart();
    QStringList stored = storedTexts();
    // removeOne drops one copy of each earlier text. Comparing both the set and the size means a
    // duplicated or extra stored post fails the test.
    for (const QString &text : before)
        stored.removeOne(text);
    EXPECT_EQ(QSet<QString>(stored.begin(), stored.end()), acknowledged);
    EXPECT_EQ(stored.size(), acknowledged.size());
}

} // namespace
