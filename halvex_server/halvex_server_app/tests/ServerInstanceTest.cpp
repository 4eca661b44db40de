#include "HalvexServerInstance.h"
#include "QuitSignalNotifier.h"
#include "ShareFilesUpload.h"
#include "TestCertificateStorage.h"
#include "V8Database.h"

#include "HalvexServer.h"
#include "HalvexServerIdleDetector.h"
#include "LoginThrottle.h"
#include "halvex_server_control_executor/HalvexServerControlExecutor.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "impl/handlers/EmailAddressVerificationDataPool.h"

#include "attachment_file_storage/AttachmentFileStorage.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserEngine.h"

#include "TestClient.h"
#include "messages/connection/HandshakeResponse.h"
#include "messages/sessions/LoginRequest.h"
#include "messages/sessions/LoginResponse.h"
#include "prime/ManualClock.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/WaitUntil.h"
#include "test_support/Sanitizers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLockFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>

#include <csignal>
#include <memory>

using client_server_protocol::LoginRequest;
using client_server_protocol::LoginResponse;
using halvex_server_core::UserSession;
using halvex_server_core::UserSessionPool;
using namespace persistent_data_entities;

namespace {

// Whole servers in the test's process, each over a storage directory of the
// test, listening on a port of the system's choice. A test stores the test
// certificate in the folder before its first start, unless what it looks at
// is how the folder was new.
class ServerInstanceTest : public test_support::LogCapturingTest
{
protected:
    void TearDown() override
    {
        m_servers.clear();
        LogCapturingTest::TearDown();
    }

    QString storageDir() { return tempPath() + QStringLiteral("/parent/storage"); }
    QString databasePath() { return storageDir() + QStringLiteral("/halvex_server_database_v9.db"); }

    // Null, with the reason logged, when the start failed.
    HalvexServerInstance *startServer(CommandLineArgs args = CommandLineArgs())
    {
        args.m_listen = HostPort(QStringLiteral("127.0.0.1"), 0);
        args.m_storageDir = storageDir();
        auto server = std::make_unique<HalvexServerInstance>(args, nullptr);
        const bool started = server->start();
        m_servers.push_back(std::move(server));
        return started ? m_servers.back().get() : nullptr;
    }
    void stopServers() { m_servers.clear(); }

    // A client connected to the server that completed the protocol's handshake.
    static std::unique_ptr<halvex_test_client::TestClient> handshakenClient(HalvexServerInstance *server)
    {
        auto client = std::make_unique<halvex_test_client::TestClient>();
        if (!client->connectTo(server->server()->listeningHostPort().port()) || !client->handshake())
            return nullptr;
        return client;
    }
    static LoginResponseStatus loginStatus(HalvexServerInstance *server, const QString &userName,
                                           const QString &password)
    {
        auto client = handshakenClient(server);
        auto response = client ? client->login(userName, password) : nullptr;
        return response ? response->status() : LoginResponseStatus::UnknownError;
    }

    std::vector<std::unique_ptr<HalvexServerInstance>> m_servers;
};

TEST_F(ServerInstanceTest, DefaultAccountsLogInOnANewServer)
{
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    HalvexServerInstance *server = startServer();
    ASSERT_TRUE(server);
    const struct
    {
        const char *userName;
        const char *password;
        LoginResponseStatus status;
    } cases[] = {
            {"admin", "kepno", LoginResponseStatus::Success},
            {"bob", "zqx", LoginResponseStatus::Success},
            {"alice", "brund", LoginResponseStatus::Success},
            {"admin", "zqx", LoginResponseStatus::InvalidPasswordError},
            {"carol", "brund", LoginResponseStatus::NoSuchUserError},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.userName);
        EXPECT_EQ(loginStatus(server, testCase.userName, testCase.password), testCase.status);
    }
}

// The account command runs before the initial data: an administrator made on
// an empty database is its first user, and no default accounts follow.
TEST_F(ServerInstanceTest, AdministratorCreatedOnAnEmptyDatabaseIsTheOnlyUser)
{
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    CommandLineArgs args;
    args.m_isCreateAdmin = true;
    args.m_userName = QStringLiteral("root");
    args.m_password = QStringLiteral("t0ps3cret");
    HalvexServerInstance *server = startServer(args);
    ASSERT_TRUE(server);
    EXPECT_EQ(server->engine()->userEngine()->allUsers().size(), 1);
    EXPECT_EQ(loginStatus(server, "root", "t0ps3cret"), LoginResponseStatus::Success);
    EXPECT_EQ(loginStatus(server, "admin", "kepno"), LoginResponseStatus::NoSuchUserError);
}

// The idle detector and the control channel exist only in cloud mode, the
// detector only with an idle timeout; one line tells which.
TEST_F(ServerInstanceTest, CloudModePartsFollowTheCommandLine)
{
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    ManualClock clock;
    const struct
    {
        bool isCloud;
        int idleTimeoutInSec;
        const char *startLine;
        bool hasIdleDetector;
        bool hasControlExecutor;
    } cases[] = {
            {false, 0, "Cloud mode is off.", false, false},
            {true, 0, "Cloud mode is on with the control server 127.0.0.1:1 and no idle timeout.",
             false, true},
            {true, 60,
             "Cloud mode is on with the control server 127.0.0.1:1 and an idle timeout of 60 "
             "seconds.",
             true, true},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.startLine);
        CommandLineArgs args;
        args.m_isCloudModeEnabled = testCase.isCloud;
        args.m_idleTimeoutInSec = testCase.idleTimeoutInSec;
        if (testCase.isCloud)
            args.m_controlServer = HostPort(QStringLiteral("127.0.0.1"), 1);
        HalvexServerInstance *server = startServer(args);
        ASSERT_TRUE(server);
        EXPECT_EQ(logs().countStartingWith(QtInfoMsg, testCase.startLine), 1);
        const auto direct = Qt::FindDirectChildrenOnly;
        EXPECT_EQ(server->findChildren<halvex_server_core::HalvexServerIdleDetector *>(direct).size(),
                  testCase.hasIdleDetector ? 1 : 0);
        EXPECT_EQ(server->findChildren<HalvexServerControlExecutor *>(direct).size(),
                  testCase.hasControlExecutor ? 1 : 0);

        // Only the detector quits, and only after its whole timeout without a client.
        clock.advance(59000);
        test_support::waitUntil([] { return false; }, 150);
        EXPECT_EQ(logs().countStartingWith(QtInfoMsg, "Quit by idle timeout"), 0);
        clock.advance(1100);
        EXPECT_EQ(test_support::waitUntil(
                          [this] {
                              return logs().countStartingWith(QtInfoMsg, "Quit by idle timeout") == 1;
                          },
                          testCase.hasIdleDetector ? 20000 : 300),
                  testCase.hasIdleDetector);
        stopServers();
        logs().clear();
    }
}

// An office behind one NAT is one source of verification codes: the limits
// of the command line are those of the pool the request handlers use.
TEST_F(ServerInstanceTest, VerificationCodeSourceLimitsReachTheCodePool)
{
    using network_message_processor_impl::EmailAddressVerificationDataPool;
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    CommandLineArgs args;
    args.m_verificationCodeSourceLimits = {50, 5};
    HalvexServerInstance *server = startServer(args);
    ASSERT_TRUE(server);
    EmailAddressVerificationDataPool *pool = EmailAddressVerificationDataPool::instance(server->server());
    EXPECT_EQ(pool->sourceLimits().maxSharePercent, 50);
    // More codes a minute than the default three, and no more than five.
    const QHostAddress office(QStringLiteral("192.0.2.1"));
    for (int i = 1; i <= 6; ++i) {
        const QString name = QStringLiteral("person%1").arg(i);
        EXPECT_EQ(pool->create(name, name + QStringLiteral("@example.org"), office).isNull, i > 5) << i;
    }
}

// The bounds of the command line are those of the throttle every login road
// asks, and the log says what they are.
TEST_F(ServerInstanceTest, LoginThrottleLimitsReachTheThrottle)
{
    using halvex_server_core::LoginThrottle;
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    CommandLineArgs args;
    args.m_loginThrottleLimits.burstTries = 2;
    args.m_loginThrottleLimits.refillIntervalMillis = 7000;
    args.m_loginThrottleLimits.accountFailuresPerHour = 3;
    HalvexServerInstance *server = startServer(args);
    ASSERT_TRUE(server);
    EXPECT_EQ(logs().countStartingWith(
                  QtInfoMsg, "Login throttle: 2 wrong passwords in a row per user name and "
                             "source, then one each 7 s (100000 pairs remembered); 3 wrong "
                             "passwords an hour per user name from all sources, past which only "
                             "sources that logged in as it within 30 days are checked"),
              1);
    LoginThrottle *throttle = server->server()->loginThrottle();
    EXPECT_EQ(throttle->limits().refillIntervalMillis, 7000);
    // A wrong password from the address; nothing runs, so decided at once.
    const auto failsFrom = [&](const char *address) {
        std::optional<halvex_server_core::LoginTry> loginTry = throttle->startTry(
            QStringLiteral("bob"), QHostAddress(QString::fromLatin1(address)), server, {});
        EXPECT_TRUE(loginTry);
        const bool isChecked = loginTry && loginTry->isAdmitted();
        if (loginTry)
            loginTry->fail();
        return isChecked;
    };
    const struct
    {
        const char *address;
        bool isChecked;
    } rows[] = {
        {"192.0.2.1", true},
        {"192.0.2.1", true},
        {"192.0.2.1", false}, // past the burst of two, where the default allows five
        {"192.0.2.2", true},  // the third of bob's ceiling
        {"192.0.2.3", false}, // past it, from a source bob never logged in from
    };
    for (const auto &row : rows)
        EXPECT_EQ(failsFrom(row.address), row.isChecked) << row.address;
    EXPECT_EQ(throttle->refusedTries(), 1);
    EXPECT_EQ(throttle->refusedPastCeiling(), 1);
}

TEST_F(ServerInstanceTest, SecondServerOnTheSameStorageIsRefusedUntilTheFirstEnds)
{
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    ASSERT_TRUE(startServer());
    EXPECT_TRUE(QFileInfo::exists(databasePath() + ".lock"));

    EXPECT_FALSE(startServer());
    EXPECT_EQ(criticalCountStartingWith("Database is locked by another process."), 1);

    stopServers();
    EXPECT_FALSE(QFileInfo::exists(databasePath() + ".lock"));
    EXPECT_TRUE(startServer());
}

TEST_F(ServerInstanceTest, LockLeftByAProcessThatNoLongerRunsDoesNotBlock)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    QProcess ended;
    ended.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 deadPid = ended.processId();
    ended.kill();
    ASSERT_TRUE(ended.waitForFinished());
    ASSERT_TRUE(QDir().mkpath(storageDir()));
    QFile lockFile(databasePath() + ".lock");
    ASSERT_TRUE(lockFile.open(QIODevice::WriteOnly));
    lockFile.write(QByteArray::number(deadPid) + "\nhalvex_server\n"
                   + QSysInfo::machineHostName().toUtf8() + "\n");
    lockFile.close();

    EXPECT_TRUE(startServer());
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(ServerInstanceTest, StorageDirectoryThatCannotBeMadeIsRefused)
{
    QFile blocker(tempPath() + QStringLiteral("/parent"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_FALSE(startServer());
    EXPECT_EQ(criticalCountStartingWith("Cannot create storage folder:"), 1);
}

TEST_F(ServerInstanceTest, UnreadableDatabaseIsRefusedWithTheStorageError)
{
    ASSERT_TRUE(QDir().mkpath(storageDir()));
    QFile database(databasePath());
    ASSERT_TRUE(database.open(QIODevice::WriteOnly));
    database.write(QByteArray(4096, 'x'));
    database.close();

    EXPECT_FALSE(startServer());
    EXPECT_EQ(criticalCountStartingWith("\"StorageException at "), 1);
}

// A storage directory of the previous server generation is converted under
// the lock and served as it was: its users, not the default accounts.
TEST_F(ServerInstanceTest, VersionEightDatabaseIsConvertedOnceAndServed)
{
    ASSERT_TRUE(QDir().mkpath(storageDir()));
    V8Database(storageDir() + QStringLiteral("/halvex_server_database_v8.db")).fillWithSample();

    HalvexServerInstance *server = startServer();
    ASSERT_TRUE(server);
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, "Using existing database:"), 1);
    engine::Engine *engine = server->engine();
    EXPECT_EQ(engine->userEngine()->allUsers().size(), 2);
    EXPECT_TRUE(engine->userEngine()->findUserByUserName("admin").isNull());
    EXPECT_EQ(engine->textMessageEngine()->findTextMessageByTextMessageId(100).text(),
              QStringLiteral("Grüße 👋 **bold**"));
    EXPECT_EQ(engine->userEngine()->nextUserId(), 3);
    stopServers();

    logs().clear();
    ASSERT_TRUE(startServer());
    EXPECT_EQ(logs().countStartingWith(QtDebugMsg, "Start converting"), 0);
}

// Passwords of an older database, kept as their bare SHA-1 form, are wrapped
// in a salted hash at the first start, without their passwords; both forms a
// client may send still log in. The next start has nothing to do.
TEST_F(ServerInstanceTest, StoredSha1PasswordsAreWrappedOnceAtStart)
{
    ASSERT_TRUE(QDir().mkpath(storageDir()));
    const QString sha1 = User::passwordHashFromPassword(QStringLiteral("zed-pw"));
    {
        V8Database v8(storageDir() + QStringLiteral("/halvex_server_database_v8.db"));
        v8.fillWithSample();
        v8.insert("USER", {3, QStringLiteral("zed"), sha1, 0, 0, QVariant(), 7300, 9});
    }

    HalvexServerInstance *server = startServer();
    ASSERT_TRUE(server);
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, "Converted 1 stored passwords to salted hashes."),
              1);
    const QString stored = server->engine()->userEngine()->findUserByUserName("zed").passwordHash();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$"))) << stored.toStdString();
    EXPECT_EQ(loginStatus(server, "zed", "zed-pw"), LoginResponseStatus::Success);
    EXPECT_EQ(loginStatus(server, "zed", sha1), LoginResponseStatus::Success);
    EXPECT_EQ(loginStatus(server, "zed", stored), LoginResponseStatus::InvalidPasswordError);
    stopServers();

    logs().clear();
    server = startServer();
    ASSERT_TRUE(server);
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, "Converted"), 0);
    EXPECT_EQ(server->engine()->userEngine()->findUserByUserName("zed").passwordHash(), stored);
    EXPECT_EQ(loginStatus(server, "zed", "zed-pw"), LoginResponseStatus::Success);
}

TEST_F(ServerInstanceTest, FailedConversionRefusesTheStartAndKeepsNoNewDatabase)
{
    ASSERT_TRUE(QDir().mkpath(storageDir()));
    {
        V8Database v8(storageDir() + QStringLiteral("/halvex_server_database_v8.db"));
        v8.fillWithSample();
        v8.insert("TEXT_MESSAGE", {102, 99, 10, 0, 1, QByteArray("orphan"), 3, QVariant(), 1, 1});
    }

    EXPECT_FALSE(startServer());
    EXPECT_EQ(criticalCountStartingWith("Database conversion failed:"), 1);
    EXPECT_FALSE(QFileInfo::exists(databasePath()));
    stopServers();
    EXPECT_FALSE(QFileInfo::exists(databasePath() + ".lock"));
}

// With a test-data configuration an empty database gets generated data, made
// while the server already serves, instead of the default accounts.
TEST_F(ServerInstanceTest, TestDataConfigFillsAnEmptyDatabaseWhileTheServerServes)
{
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    ASSERT_TRUE(QDir().mkpath(tempPath() + QStringLiteral("/test-data")));
    QFile config(tempPath() + QStringLiteral("/test-data/config.json"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(R"({"total_number_of_public_rooms": 2, "min_users_in_public_room": 1,
                     "max_users_in_public_room": 1, "total_number_of_text_messages": 20})");
    config.close();

    CommandLineArgs args;
    args.m_testDataFillerConfig = config.fileName();
    HalvexServerInstance *server = startServer(args);
    ASSERT_TRUE(server);
    halvex_test_client::TestClient client;
    EXPECT_TRUE(client.connectTo(server->server()->listeningHostPort().port()));
    ASSERT_TRUE(test_support::waitUntil(
            [&] { return logs().countStartingWith(QtDebugMsg, "*** DONE ***") == 1; }));
    engine::Engine *engine = server->engine();
    EXPECT_EQ(engine->userEngine()->allUsers().size(), 1);
    EXPECT_TRUE(engine->userEngine()->findUserByUserName("bob").isNull());
    EXPECT_EQ(engine->roomEngine()->allRooms().size(), 2);
    EXPECT_EQ(engine->textMessageEngine()->textMessageCount(), 20);
}

// The server is asked to quit by SIGTERM, taken down and started again over
// the same storage: what was written is there, ids go on where they were, the
// default data is not made again and the server keeps its certificate.
TEST_F(ServerInstanceTest, RestartAfterSigtermKeepsDataIdsAndCertificate)
{
    HalvexServerInstance *first = startServer();
    ASSERT_TRUE(first);
    engine::Engine *engine = first->engine();
    ASSERT_EQ(engine->userEngine()->allUsers().size(), 3);
    const qint64 bobId = engine->userEngine()->findUserByUserName("bob").userId();
    const qint64 roomId
            = engine->roomEngine()->roomsByUserIdAndRoomType(bobId, RoomType::Public).at(0).roomId();
    const qint64 messageId = engine->textMessageEngine()->createNewTextMessage(
            bobId, roomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
            QStringLiteral("\uFEFFGr\u00FC\u00DFe, survives"), TextMessageProperties());
    QSslCertificate certificate;
    QByteArray phoneSessionId;
    {
        auto phone = handshakenClient(first);
        ASSERT_TRUE(phone);
        certificate = phone->socket().peerCertificate();
        phone->send(LoginRequest(phone->nextRequestId(), "alice", "brund", ClientType::Android,
                                 "device-token", true));
        auto response = phone->expectPassingOver<LoginResponse>();
        ASSERT_TRUE(response);
        ASSERT_EQ(response->status(), LoginResponseStatus::Success);
        phoneSessionId = response->userSessionId();
    }
    ASSERT_FALSE(certificate.isNull());

    QuitSignalNotifier quitSignalNotifier(nullptr);
    bool quitRequested = false;
    QObject::connect(&quitSignalNotifier, &QuitSignalNotifier::quitRequested,
                     [&quitRequested] { quitRequested = true; });
    std::raise(SIGTERM);
    ASSERT_TRUE(test_support::waitUntil([&] { return quitRequested; }));
    stopServers();

    HalvexServerInstance *second = startServer();
    ASSERT_TRUE(second);
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, "Using existing database:"), 1);
    engine = second->engine();
    EXPECT_EQ(engine->userEngine()->allUsers().size(), 3);
    EXPECT_EQ(engine->textMessageEngine()->findTextMessageByTextMessageId(messageId).text(),
              QStringLiteral("\uFEFFGr\u00FC\u00DFe, survives"));
    EXPECT_GT(engine->textMessageEngine()->nextTextMessageId(), messageId);
    auto client = handshakenClient(second);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->socket().peerCertificate(), certificate);
    // The phone's session comes back one turn after the start.
    EXPECT_TRUE(test_support::waitUntil(
            [&] { return second->server()->userSessionPool()->userSessionById(phoneSessionId); }));
    auto login = client->login("bob", "zqx");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status(), LoginResponseStatus::Success);
}

// Phone sessions with a device token and web sessions come back after a
// restart with their ids until their timeout has passed; desktop sessions and
// phones without a token do not.
TEST_F(ServerInstanceTest, RestartKeepsPhoneAndWebSessionsWithinTheirTimeout)
{
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    ManualClock clock;
    const struct
    {
        ClientType clientType;
        const char *clientDeviceToken;
        bool survivesRestart;
        bool survivesHalfAnHourMore;
    } cases[] = {
            {ClientType::Web, "", true, false},
            {ClientType::Android, "token", true, true},
            {ClientType::iOS, "", false, false},
            {ClientType::Windows, "", false, false},
    };
    // The sessions restored from a previous run appear one turn after the start.
    const auto startAndRestore = [this] {
        HalvexServerInstance *server = startServer();
        QCoreApplication::processEvents();
        return server;
    };

    HalvexServerInstance *server = startAndRestore();
    ASSERT_TRUE(server);
    const qint64 bobId = server->engine()->userEngine()->findUserByUserName("bob").userId();
    QList<QByteArray> sessionIds;
    for (const auto &testCase : cases) {
        sessionIds.append(UserSession::generateUserSessionId());
        server->server()->userSessionPool()->createUserSession(
                bobId, sessionIds.last(), testCase.clientType, testCase.clientDeviceToken,
                QString(), QByteArray(16, 'k'), false);
    }

    for (const bool isSecondRestart : {false, true}) {
        stopServers();
        clock.advance(isSecondRestart ? 1801 * 1000 : 1000);
        server = startAndRestore();
        ASSERT_TRUE(server);
        const UserSessionPool *pool = server->server()->userSessionPool();
        for (int i = 0; i < sessionIds.size(); ++i) {
            SCOPED_TRACE(cases[i].clientType.name().toStdString());
            const UserSession *session = pool->userSessionById(sessionIds[i]);
            const bool survives
                    = isSecondRestart ? cases[i].survivesHalfAnHourMore : cases[i].survivesRestart;
            ASSERT_EQ(session != nullptr, survives);
            if (!session)
                continue;
            EXPECT_EQ(session->userId(), bobId);
            EXPECT_EQ(session->clientDeviceToken(), cases[i].clientDeviceToken);
            EXPECT_EQ(session->pushNotificationEncryptionKey(), QByteArray(16, 'k'));
        }
    }
}

// A kill between an upload's file and its row's commit, as it leaves the
// storage: a file at the path of the id that the id counter hands out next,
// with no row. The next upload gets that id all the same and succeeds, the
// leftover kept aside; another leftover, at an id not handed out yet, is
// moved aside at the next start.
TEST_F(ServerInstanceTest, AFileLeftByAKillBeforeItsCommitBlocksNoUpload)
{
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    HalvexServerInstance *server = startServer();
    ASSERT_TRUE(server);
    engine::Engine *engine = server->engine();
    const qint64 bobId = engine->userEngine()->findUserByUserName("bob").userId();
    const qint64 roomId
        = engine->roomEngine()->roomsByUserIdAndRoomType(bobId, RoomType::Public).at(0).roomId();
    QSqlQuery counter(QSqlDatabase::database(databasePath(), false));
    ASSERT_TRUE(counter.exec("SELECT NEXT_ENTITY_ID FROM ID_COUNTER WHERE ENTITY_TYPE = 5"));
    const qint64 nextId = counter.next() ? counter.value(0).toLongLong() : 1;
    counter.finish();
    const QString attachments = storageDir() + QStringLiteral("/attachments");
    const QString orphans = storageDir() + QStringLiteral("/orphaned_attachments");
    const auto leave = [](const QString &path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("left by a kill") > 0;
    };
    const QString blocking = attachment_file_storage::attachmentFilePathNameFor(nextId, attachments);
    const QString later = attachment_file_storage::attachmentFilePathNameFor(nextId + 100, attachments);
    ASSERT_TRUE(leave(blocking));
    ASSERT_TRUE(leave(later));

    halvex_test_client::TestClient web;
    ASSERT_TRUE(web.connectTo(server->server()->listeningHostPort().port()));
    web.sendRaw(shareFilesRequest(roomId, QStringLiteral("with a file"), "report.txt",
                                  "the uploaded report", "bob:zqx"));
    const auto reply = web.nextHttpResponse();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->statusCode, 200) << reply->body.constData();
    const Attachment uploaded = engine->attachmentEngine()->findAttachmentByAttachmentId(nextId);
    EXPECT_EQ(uploaded.fileName(), QStringLiteral("report.txt"));
    EXPECT_EQ(uploaded.attachmentState(), AttachmentState::ReadyForDownloadFromServerToClient);
    QFile file(blocking);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the uploaded report");
    EXPECT_TRUE(QFileInfo::exists(QDir(orphans).filePath(QDir(attachments).relativeFilePath(blocking))));
    EXPECT_TRUE(QFileInfo::exists(later));

    stopServers();
    ASSERT_TRUE(startServer());
    EXPECT_FALSE(QFileInfo::exists(later));
    EXPECT_TRUE(QFileInfo::exists(QDir(orphans).filePath(QDir(attachments).relativeFilePath(later))));
    EXPECT_TRUE(QFileInfo::exists(blocking));
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, "Moved 1 file(s) of the attachments folder"), 1);
}

} // namespace
