#include "ControlHost.h"
#include "FakePushServices.h"
#include "ProgramFixture.h"
#include "TestCertificateStorage.h"
#include "test_support/TestCertificateAuthority.h"

#include "TestClient.h"
#include "halvex_server_control_protocol/ControlMessages.h"
#include "messages/server_administration/SimulateServerCrashRequest.h"
#include "users/User.h"
#include "messages/connection/HandshakeResponse.h"
#include "messages/server_administration/TestPushNotificationRequest.h"
#include "messages/server_administration/TestPushNotificationResponse.h"
#include "messages/sessions/LoginResponse.h"
#include "messages/sessions/SetPushNotificationEncryptionKeyRequest.h"
#include "messages/sessions/SetPushNotificationEncryptionKeyResponse.h"
#include "messages/text_messages/CreateTextMessageRequest.h"
#include "messages/text_messages/CreateTextMessageResponse.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/Sanitizers.h"
#include "test_support/WaitUntil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QRegularExpression>
#include <QTcpServer>

#include <QElapsedTimer>
#include <QHostAddress>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST_F(ProgramTest, AdministratorLogsInAndSigtermEndsTheServer)
{
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    Child &first = runOverStorage();
    const quint16 port = listeningPort(first);
    ASSERT_NE(port, 0) << first.output.constData();
    halvex_test_client::TestClient client;
    ASSERT_TRUE(client.connectTo(port));
    ASSERT_TRUE(client.handshake());
    auto login = client.login("admin", "kepno");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status(), LoginResponseStatus::Success);

    Child &second = runOverStorage();
    EXPECT_EQ(exitCodeOf(second), 1);
    EXPECT_TRUE(second.output.contains("Database is locked by another process.")) << second.output.constData();

    first.process->terminate();
    EXPECT_EQ(exitCodeOf(first), 0);
    EXPECT_EQ(first.process->exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(first.output.contains("Quitting...")) << first.output.constData();
    EXPECT_FALSE(QFileInfo::exists(storageDir() + "/halvex_server_database_v9.db.lock"));
}

// Every start names, at warning level, each default account that still has
// its published password, and never the password; the account command that
// changes one silences its line from that start on.
TEST_F(ProgramTest, EveryStartWarnsOfTheDefaultAccountsThatKeepTheirPublishedPassword)
{
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    const struct
    {
        QStringList extraArguments;
        QStringList warned;
    } starts[] = {
            {{}, {"admin", "bob", "alice"}},
            {{"--change-password", "--username", "bob", "--password", "BobsOwn2"}, {"admin", "alice"}},
            {{}, {"admin", "alice"}},
            {{"--change-password", "--username", "admin", "--password", "AdminsOwn2"}, {"alice"}},
    };
    static const QRegularExpression warning(QStringLiteral(
            "WARNING [^\\n]*The account \"(\\w+)\" still has its published default password[^\\n]*"
            "--change-password --username \\1 "));
    for (const auto &start : starts) {
        SCOPED_TRACE(start.extraArguments.join(' ').toStdString());
        Child &server = run(QStringList {"--listen", "127.0.0.1:0", "--storage-dir", storageDir()}
                            + start.extraArguments);
        ASSERT_NE(listeningPort(server), 0) << server.output.constData();
        server.process->terminate();
        ASSERT_EQ(exitCodeOf(server), 0);
        QStringList warned;
        for (const QRegularExpressionMatch &match : warning.globalMatch(QString::fromUtf8(server.output)))
            warned.append(match.captured(1));
        EXPECT_EQ(warned, start.warned) << server.output.constData();
        for (const char *password : {"kepno", "zqx", "brund"})
            EXPECT_FALSE(server.output.contains(password)) << server.output.constData();
    }
}

// The TLS port serves the web root named on the command line.
TEST_F(ProgramTest, WebRootIsServedOverTheTlsPort)
{
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    const QString webRoot = tempPath() + QStringLiteral("/web");
    ASSERT_TRUE(QDir().mkpath(webRoot));
    QFile index(webRoot + QStringLiteral("/index.html"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("<p>served from the web root</p>");
    index.close();

    Child &server = run({"--listen", "127.0.0.1:0", "--storage-dir", storageDir(), "--web-root-dir", webRoot});
    const quint16 port = listeningPort(server);
    ASSERT_NE(port, 0) << server.output.constData();
    halvex_test_client::TestClient client;
    ASSERT_TRUE(client.connectTo(port));
    client.sendRaw("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const auto reply = client.nextHttpResponse();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->statusCode, 200);
    EXPECT_EQ(reply->header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(reply->body, "<p>served from the web root</p>");
}

TEST_F(ProgramTest, ExitCodesOfFailedStarts)
{
    for (const QString &dir : {storageDir(), storageDir() + "/fresh"})
        ASSERT_TRUE(storeTestCertificateIn(dir));
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
    const QString occupied = QStringLiteral("127.0.0.1:") + QString::number(occupant.serverPort());
    const struct
    {
        QStringList arguments;
        int exitCode;
        const char *output;
    } cases[] = {
            {{}, 1, "Example (in minimal configuration)"},
            {{"--listen", "localhost"}, 1, "Invalid '--listen' option. HOST:PORT format is expected."},
            {{"--listen", "127.0.0.1:0", "--storage-dir", ""}, 1, "The '--storage-dir' option is required."},
            {{"--version"}, 0, "Halvex Server 2.5.2.25062515"},
            {{"--listen", "127.0.0.1:0", "--storage-dir", storageDir() + "/fresh",
              "--test-data-filler-config", storageDir() + "/missing.json"},
             1, "Test data filler config not found:"},
            // The system's own exit status of -1.
            {{"--listen", occupied, "--storage-dir", storageDir()}, 255, "Cannot listen on"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(qPrintable(testCase.arguments.join(' ')));
        Child &child = run(testCase.arguments);
        EXPECT_EQ(exitCodeOf(child), testCase.exitCode);
        EXPECT_TRUE(child.output.contains(testCase.output)) << child.output.constData();
    }
}

// A faulty push configuration ends the start before anything listens; a
// good one, or none, is named by one start-up line.
TEST_F(ProgramTest, PushConfigIsCheckedAtStartAndItsServicesNamed)
{
    const auto write = [this](const QString &name, const QByteArray &text) {
        QFile file(tempPath() + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    };
    const struct
    {
        QString path;
        const char *output;
    } faults[] = {
            {tempPath() + "/missing.json", "cannot read the file"},
            {write("bad.json", "{\"fcmUrl\": "), "is not valid JSON"},
            // The refusal is printed as a quoted text, its quotes escaped.
            {write("unknown.json", "{\"fcmURL\": \"https://fcm.example\"}"),
             "unknown key \\\"fcmURL\\\""},
            {write("http.json", "{\"fcmUrl\": \"http://fcm.example\", \"fcmProjectId\": \"p\"}"),
             "\\\"fcmUrl\\\" must be an https URL"},
            {write("topicless.json", "{\"apnsSandboxUrl\": \"https://apns.example\"}"),
             "\\\"apnsTopic\\\""},
            // Without the token service every push would leave with an empty
            // bearer token.
            {write("fcm-tokenless.json", "{\"fcmUrl\": \"https://fcm.example\", "
                                         "\"fcmProjectId\": \"p\"}"),
             "an APNs or FCM URL needs \\\"pushTokenServiceUrl\\\""},
            {write("apns-tokenless.json", "{\"apnsProductionUrl\": \"https://apns.example\", "
                                          "\"apnsTopic\": \"t\"}"),
             "an APNs or FCM URL needs \\\"pushTokenServiceUrl\\\""},
    };
    for (const auto &fault : faults) {
        SCOPED_TRACE(qPrintable(fault.path));
        Child &child = run({"--listen", "127.0.0.1:0", "--storage-dir", storageDir(),
                            "--push-config", fault.path});
        EXPECT_EQ(exitCodeOf(child), 1);
        EXPECT_TRUE(child.output.contains(fault.output)) << child.output.constData();
        EXPECT_FALSE(child.output.contains("Successfully bound")) << child.output.constData();
    }

    for (const QString &dir : {storageDir() + "/a", storageDir() + "/b"})
        ASSERT_TRUE(storeTestCertificateIn(dir));
    const QString good = write("good.json", "{\"pushTokenServiceUrl\": \"https://tokens.example\", "
                                            "\"fcmUrl\": \"https://fcm.example\", "
                                            "\"fcmProjectId\": \"halvex-1\"}");
    Child &configured = run({"--listen", "127.0.0.1:0", "--storage-dir", storageDir() + "/a",
                             "--push-config", good});
    EXPECT_NE(listeningPort(configured), 0);
    EXPECT_TRUE(configured.output.contains("Push services: push-token service, FCM\r\n")
                || configured.output.contains("Push services: push-token service, FCM\n"))
            << configured.output.constData();
    Child &unconfigured = run({"--listen", "127.0.0.1:0", "--storage-dir", storageDir() + "/b"});
    EXPECT_NE(listeningPort(unconfigured), 0);
    EXPECT_TRUE(unconfigured.output.contains("Push services: none configured"))
            << unconfigured.output.constData();
}

// The services of --push-config are the ones reached: the administrator's
// phone asks for a test push, which leaves for the fake FCM encrypted under
// the key the phone gave.
TEST_F(ProgramTest, ATestPushLeavesForTheServicesOfThePushConfig)
{
    using namespace client_server_protocol;
    FakePushServices services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << qPrintable(error);
    const QByteArray key = QByteArray::fromHex(
        "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    ASSERT_TRUE(services.setDeviceKey(QStringLiteral("android-admin"), key));
    QFile roots(tempPath() + QStringLiteral("/push-roots.pem"));
    ASSERT_TRUE(roots.open(QIODevice::WriteOnly));
    roots.write(services.caCertificatePem());
    roots.close();
    QFile config(tempPath() + QStringLiteral("/push.json"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QJsonDocument(QJsonObject {
                                   {"pushTokenServiceUrl", services.url(FakePushServices::TokenService)},
                                   {"fcmUrl", services.url(FakePushServices::Fcm)},
                                   {"fcmProjectId", FakePushServices::FcmProjectId},
                                   {"caCertificatesFile", "push-roots.pem"}})
                     .toJson());
    config.close();
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));

    Child &server = run({"--listen", "127.0.0.1:0", "--storage-dir", storageDir(), "--push-config",
                         config.fileName()});
    const quint16 port = listeningPort(server);
    ASSERT_NE(port, 0) << server.output.constData();
    halvex_test_client::TestClient client;
    ASSERT_TRUE(client.connectTo(port));
    ASSERT_TRUE(client.handshake());
    const auto login = client.login("admin", "kepno", persistent_data_entities::ClientType::Android,
                                    "android-admin");
    ASSERT_TRUE(login);
    ASSERT_EQ(login->status(), LoginResponseStatus::Success);
    client.send(SetPushNotificationEncryptionKeyRequest(client.nextRequestId(), key));
    const auto keySet = client.expectPassingOver<SetPushNotificationEncryptionKeyResponse>();
    ASSERT_TRUE(keySet);
    EXPECT_EQ(keySet->error().errorCode(), ResponseErrorCode::NoError);
    client.send(TestPushNotificationRequest(client.nextRequestId(),
                                            qint32(TestPushNotificationRequest::SenderOnly)));
    ASSERT_TRUE(client.expectPassingOver<TestPushNotificationResponse>());

    ASSERT_TRUE(test_support::waitUntil(
        [&] { return !services.requests(FakePushServices::Fcm).isEmpty(); }))
        << server.output.constData();
    const QJsonObject push = services.requests(FakePushServices::Fcm).first();
    EXPECT_EQ(push.value("path"), "/v1/projects/halvex-test/messages:send");
    EXPECT_EQ(push.value("httpVersion"), "2.0");
    EXPECT_EQ(push.value("deviceToken"), "android-admin");
    EXPECT_EQ(push.value("decrypted").toObject().value("title"), "Test Notification")
        << QJsonDocument(push).toJson().constData();
    EXPECT_FALSE(services.requests(FakePushServices::TokenService).isEmpty());
}

// Killed at random moments while a client posts, the server loses no message
// whose creation it has answered, and its database stays sound. The number
// of kills is HALVEX_CRASH_ROUNDS, 3 when not set.
TEST_F(ProgramTest, MessagesAnsweredBeforeASigkillSurviveIt)
{
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    const int rounds = qEnvironmentVariableIsSet("HALVEX_CRASH_ROUNDS")
        ? qEnvironmentVariableIntValue("HALVEX_CRASH_ROUNDS")
        : 3;
    QRandomGenerator *random = QRandomGenerator::global();
    QStringList answered;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        Child &server = runOverStorage();
        const auto administrator = administratorClientOf(server);
        ASSERT_TRUE(administrator) << server.output.constData();
        halvex_test_client::TestClient &client = *administrator;

        const QString prefix = QStringLiteral("round %1 post ").arg(round);
        answered += postMessages(&client, prefix, 1 + int(random->bounded(40)));
        // Requests still in flight when the process dies.
        for (int i = 0; i < int(random->bounded(5)); ++i) {
            client.send(client_server_protocol::CreateTextMessageRequest(
                client.nextRequestId(), adminRoomId, 0,
                persistent_data_entities::TextMessageType::Regular,
                persistent_data_entities::TextMarkupType::TextPlain,
                prefix + QStringLiteral("in flight"), QByteArray()));
        }
        client.socket().flush();
        QThread::usleep(random->bounded(20000));
        server.process->kill();
        ASSERT_TRUE(server.process->waitForFinished());

        const QString connectionName = QStringLiteral("crash-check-%1").arg(round);
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                              connectionName);
            database.setDatabaseName(storageDir() + "/halvex_server_database_v9.db");
            ASSERT_TRUE(database.open());
            QSqlQuery check(database);
            ASSERT_TRUE(check.exec("PRAGMA integrity_check") && check.next());
            EXPECT_EQ(check.value(0).toString(), QStringLiteral("ok"));
            QSqlQuery texts(database);
            ASSERT_TRUE(texts.exec("SELECT TEXT_MESSAGE_TEXT FROM TEXT_MESSAGE"));
            QSet<QString> stored;
            while (texts.next())
                stored.insert(texts.value(0).toString());
            for (const QString &text : answered)
                EXPECT_TRUE(stored.contains(text)) << "lost: " << qPrintable(text);
        }
        QSqlDatabase::removeDatabase(connectionName);
    }
}

QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Noise over the pages [first, last) of the file, as a failing disk or a
// stray write leaves them.
void damagePages(const QString &path, qint64 first, qint64 last)
{
    constexpr qint64 pageSize = 4096;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QRandomGenerator generator(58);
    QByteArray noise(pageSize, Qt::Uninitialized);
    for (qint64 page = first; page < last; ++page) {
        generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        ASSERT_TRUE(file.seek(page * pageSize));
        ASSERT_EQ(file.write(noise), pageSize);
    }
}

// A good database with 4 KiB of noise written into its middle: the start
// ends before anything writes to it, with exit code 1 and a CRITICAL line
// that names the file and its first problem, and the file is left byte for
// byte as it was.
TEST_F(ProgramTest, ADatabaseDamagedInTheMiddleEndsTheStartUnwritten)
{
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    ASSERT_NO_FATAL_FAILURE(makeDatabaseByARun());
    const QString database = databasePath();
    addMessages(database, 20000);
    const qint64 pages = QFileInfo(database).size() / 4096;
    damagePages(database, pages / 2, pages / 2 + 1);
    const QByteArray damaged = sha256Of(database);

    Child &second = runOverStorage();

    EXPECT_EQ(exitCodeOf(second), 1);
    const QRegularExpression critical(
        QStringLiteral("CRITICAL [^\\n]*The database file \\\\?\"%1\\\\?\" is damaged: \\S")
            .arg(QRegularExpression::escape(QFileInfo(database).absoluteFilePath())));
    EXPECT_TRUE(critical.match(QString::fromUtf8(second.output)).hasMatch())
        << second.output.constData();
    EXPECT_FALSE(second.output.contains("Successfully bound")) << second.output.constData();
    EXPECT_EQ(sha256Of(database), damaged);
    EXPECT_FALSE(QFileInfo::exists(database + QStringLiteral("-journal")));
}

// Damage found while the server runs stops every write and ends the
// program through the crash monitor (its crash report and exit status),
// not a loop of failing turns; the file keeps the damage and nothing more.
TEST_F(ProgramTest, DamageFoundWhileRunningEndsTheProgramWithoutAnotherWrite)
{
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    ASSERT_NO_FATAL_FAILURE(makeDatabaseByARun());
    const QString database = databasePath();
    addMessages(database, 20000);
    Child &server = runOverStorage();
    const auto administrator = administratorClientOf(server);
    ASSERT_TRUE(administrator) << server.output.constData();
    halvex_test_client::TestClient &client = *administrator;

    // Every page but the first, and a new change counter in the first: the
    // server reads the file again at its next transaction.
    const qint64 pages = QFileInfo(database).size() / 4096;
    damagePages(database, 1, pages);
    {
        QFile file(database);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(24));
        file.write(QByteArray::fromHex("7fffffff"));
    }
    const QByteArray damaged = sha256Of(database);
    client.send(client_server_protocol::CreateTextMessageRequest(
        client.nextRequestId(), adminRoomId, 0, persistent_data_entities::TextMessageType::Regular,
        persistent_data_entities::TextMarkupType::TextPlain, QStringLiteral("into the damage"),
        QByteArray()));

    EXPECT_EQ(exitCodeOf(server), 7) << server.output.constData();
    EXPECT_TRUE(server.output.contains("is damaged: ")) << server.output.constData();
    EXPECT_TRUE(server.output.contains("The server stops writing to it and ends"))
        << server.output.constData();
    EXPECT_TRUE(server.output.contains("Unable to continue because of a hardware or system error"))
        << server.output.constData();
    EXPECT_EQ(sha256Of(database), damaged);
}

// A database file emptied to zero bytes is no new database, whatever lies
// beside it: the start ends with exit code 1 and a CRITICAL line that names
// the file and says how to start afresh, and the file and what lies beside
// it stay as they were. A storage directory without a database file starts
// as a new server.
TEST_F(ProgramTest, AnEmptyDatabaseFileEndsTheStartUnwritten)
{
    const QString attachment
        = QStringLiteral("attachments/3d/a8/9ee273be13437e7ecf760f3fbd4dc0e8d1fe");
    const QString lockFile = QStringLiteral("halvex_server_database_v9.db.lock");
    const struct
    {
        const char *name;
        // Files beside the database, relative to the storage directory.
        QStringList beside;
        const char *hint;
    } cases[] {
        {"alone", {}, nullptr},
        {"beside the lock file of an earlier run", {lockFile}, nullptr},
        {"beside attachment files",
         {attachment},
         "Its storage directory holds data of an earlier run (1 attachment file(s))"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(storageDir()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(storageDir()));
        for (const QString &name : c.beside) {
            const QString path = storageDir() + QLatin1Char('/') + name;
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The lock of a process that no longer runs.
            file.write(name == lockFile ? "2147483646\nhalvex_server\n\n" : "an earlier upload");
        }
        QFile database(databasePath());
        ASSERT_TRUE(database.open(QIODevice::WriteOnly));
        database.close();

        Child &refused = runOverStorage();

        EXPECT_EQ(exitCodeOf(refused), 1);
        EXPECT_TRUE(refused.output.contains("CRITICAL")) << refused.output.constData();
        EXPECT_TRUE(
            refused.output.contains(QStringLiteral("The database file \"%1\" is empty (0 bytes)")
                                        .arg(QFileInfo(databasePath()).absoluteFilePath())
                                        .toUtf8()))
            << refused.output.constData();
        EXPECT_TRUE(refused.output.contains("to start afresh, remove the file (or move the "
                                            "storage directory aside)"))
            << refused.output.constData();
        if (c.hint) {
            EXPECT_TRUE(refused.output.contains(c.hint)) << refused.output.constData();
        }
        EXPECT_EQ(QFileInfo(databasePath()).size(), 0);
        if (c.beside.contains(attachment)) {
            EXPECT_EQ(sha256Of(storageDir() + QLatin1Char('/') + attachment),
                      QCryptographicHash::hash("an earlier upload", QCryptographicHash::Sha256));
        }
    }

    ASSERT_TRUE(QDir(storageDir()).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(storageDir()));
    Child &fresh = runOverStorage();
    EXPECT_NE(listeningPort(fresh), 0) << fresh.output.constData();
    EXPECT_GT(QFileInfo(databasePath()).size(), 0);
}

// The first start makes its self-signed certificate, seconds of CPU on the
// main thread, before the event loop runs: no freeze of the loop is logged
// for it, while the loop, once running, serves.
TEST_F(ProgramTest, TheFirstStartLogsNoFreezeOfItsOwnMaking)
{
    Child &server = runOverStorage();
    ASSERT_TRUE(administratorClientOf(server)) << server.output.constData();
    server.process->terminate();
    EXPECT_EQ(exitCodeOf(server), 0);
    EXPECT_TRUE(server.output.contains("A new self-signed SSL certificate created successfully."))
        << server.output.constData();
    EXPECT_FALSE(server.output.contains("Freeze for")) << server.output.constData();
}

TEST_F(ProgramTest, AVersionEightDatabaseThatCannotBeConvertedEndsTheStart)
{
    ASSERT_TRUE(QDir().mkpath(storageDir()));
    QFile v8(storageDir() + QStringLiteral("/halvex_server_database_v8.db"));
    ASSERT_TRUE(v8.open(QIODevice::WriteOnly));
    v8.write(QByteArray(4096, 'x'));
    v8.close();

    Child &child = runOverStorage();
    EXPECT_EQ(exitCodeOf(child), 1);
    EXPECT_TRUE(child.output.contains("Database conversion failed:")) << child.output.constData();
    EXPECT_FALSE(QFileInfo::exists(storageDir() + "/halvex_server_database_v9.db"));
}

// The number of the first line of a source file of the project that holds
// the text; 0 when none does.
int sourceLineOf(const QString &relativePath, const QString &text)
{
    QFile file(QStringLiteral(HALVEX_SOURCE_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (int number = 1; !file.atEnd(); ++number) {
        if (QString::fromUtf8(file.readLine()).contains(text))
            return number;
    }
    return 0;
}

// The crash report of a crash that a client asks for names the function and
// the exact line of the faulting read and of the handler's call that led
// there: the served program is built with line tables.
TEST_F(ProgramTest, SimulatedCrashReportShowsSourceLines)
{
    const struct
    {
        const char *function;
        QString file;
        int line;
    } frames[] = {
            {"ExecutionMonitor::simulateCrashInCurrentThread()",
             "devkit/execution_monitor/src/ExecutionMonitor.cpp",
             sourceLineOf("devkit/execution_monitor/src/ExecutionMonitor.cpp", "table[2]")},
            {"network_message_processor_impl::SimulateServerCrashRequestHandler::process()",
             "halvex_server/network_message_processor/src/impl/handlers/"
             "SimulateServerCrashRequestHandler.cpp",
             sourceLineOf("halvex_server/network_message_processor/src/impl/handlers/"
                          "SimulateServerCrashRequestHandler.cpp",
                          "ExecutionMonitor::simulateCrashInCurrentThread();")},
    };
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    Child &server = run({"--listen", "127.0.0.1:0", "--storage-dir", storageDir()});
    const quint16 port = listeningPort(server);
    ASSERT_NE(port, 0) << server.output.constData();
    halvex_test_client::TestClient client;
    ASSERT_TRUE(client.connectTo(port));
    ASSERT_TRUE(client.handshake());
    ASSERT_TRUE(client.login("admin", "kepno"));
    client.send(client_server_protocol::SimulateServerCrashRequest(client.nextRequestId(), qint8(0)));
    EXPECT_EQ(exitCodeOf(server), 7);
    // The report and its folder are the server's user's alone, whatever the umask.
    QDirIterator reports(tempPath() + QStringLiteral("/data"), {QStringLiteral("crash-*.log")},
                         QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(reports.hasNext()) << server.output.constData();
    const QString report = reports.next();
    for (const auto &[path, mode] : {std::pair {report, 0600}, {QFileInfo(report).path(), 0700}}) {
        struct stat status = {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode_t(mode)) << qPrintable(path);
    }
    const QString output = QString::fromUtf8(server.output);
    for (const auto &frame : frames) {
        ASSERT_NE(frame.line, 0) << qPrintable(frame.file);
        const QRegularExpression expected(
                QStringLiteral(" - ") + QRegularExpression::escape(QString::fromLatin1(frame.function))
                + QStringLiteral(", line: ") + QString::number(frame.line) + QStringLiteral("\\n"));
        EXPECT_TRUE(output.contains(expected)) << qPrintable(expected.pattern()) << "\n"
                                               << qPrintable(output);
    }
}

// Connections from one loopback address that never begin TLS, opened on a
// thread of their own as fast as the server takes them (at most
// maxInFlight openings unanswered at once) and held, the oldest let go past
// maxHeld, until the flood is stopped.
class ConnectFlood
{
public:
    static constexpr int maxInFlight = 256;
    static constexpr int maxHeld = 2000;

    ConnectFlood(const char *fromAddress, quint16 port)
        : m_thread([this, from = QByteArray(fromAddress), port] { run(from, port); })
    {
    }
    ~ConnectFlood() { stop(); }
    ConnectFlood(const ConnectFlood &) = delete;
    ConnectFlood &operator=(const ConnectFlood &) = delete;

    void stop()
    {
        m_isStopping = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // Openings the system completed.
    qint64 connectCount() const { return m_connectCount; }

private:
    void run(const QByteArray &from, quint16 port)
    {
        sockaddr_in local {};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from.constData(), &local.sin_addr);
        sockaddr_in server {};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::vector<pollfd> inFlight;
        std::deque<int> held;
        while (!m_isStopping) {
            while (int(inFlight.size()) < maxInFlight) {
                const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
                // The port is chosen at the connect, clear of the pairs
                // that the server's closed connections still hold.
                const int yes = 1;
                ::setsockopt(descriptor, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &yes, sizeof yes);
                // Closed with a reset, as a flood does not wait for goodbyes:
                // a polite close would leave thousands of this machine's
                // ports in TIME_WAIT for a minute, and the tests running
                // beside this one could find none left to listen on.
                const linger reset {1, 0};
                ::setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                ::bind(descriptor, reinterpret_cast<const sockaddr *>(&local), sizeof local);
                ::connect(descriptor, reinterpret_cast<const sockaddr *>(&server), sizeof server);
                inFlight.push_back({descriptor, POLLOUT, 0});
            }
            if (::poll(inFlight.data(), nfds_t(inFlight.size()), 100) <= 0)
                continue;
            for (auto it = inFlight.begin(); it != inFlight.end();) {
                if (it->revents == 0) {
                    ++it;
                    continue;
                }
                int error = 0;
                socklen_t size = sizeof error;
                ::getsockopt(it->fd, SOL_SOCKET, SO_ERROR, &error, &size);
                if (error == 0) {
                    ++m_connectCount;
                    held.push_back(it->fd);
                } else {
                    ::close(it->fd);
                }
                it = inFlight.erase(it);
            }
            for (; int(held.size()) > maxHeld; held.pop_front())
                ::close(held.front());
        }
        for (const pollfd &opening : inFlight)
            ::close(opening.fd);
        for (int descriptor : held)
            ::close(descriptor);
    }

    std::atomic<bool> m_isStopping {false};
    std::atomic<qint64> m_connectCount {0};
    std::thread m_thread;
};

// A fresh client from another address, logged in as the administrator: the
// time it took, or -1 when it was not let in.
qint64 millisToLogIn(quint16 port)
{
    QElapsedTimer timer;
    timer.start();
    return administratorClientAt(port, QHostAddress(QStringLiteral("127.0.0.2"))) ? timer.elapsed()
                                                                                   : -1;
}

// The times of that many logins one after another, sorted: -1 first when
// one failed.
QList<qint64> sortedMillisToLogIn(quint16 port, int logins)
{
    QList<qint64> millis;
    for (int i = 0; i < logins; ++i)
        millis.append(millisToLogIn(port));
    std::sort(millis.begin(), millis.end());
    return millis;
}

// One address opening connections without end fills no more than its share
// of a small open-files limit: the server refuses the rest at once, and
// clients from other addresses log in all the while.
TEST_F(ProgramTest, ConnectFloodFromOneAddressLeavesOthersLoggingIn)
{
    constexpr int logins = 40;
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    Child &server = run({"--listen", "127.0.0.1:0", "--storage-dir", storageDir()},
                        programEnvironment(), 256);
    const quint16 port = listeningPort(server);
    ASSERT_NE(port, 0) << server.output.constData();
    EXPECT_TRUE(server.output.contains("Open files limit: 256")) << server.output.constData();
    const QList<qint64> quiet = sortedMillisToLogIn(port, logins);

    QElapsedTimer flooding;
    flooding.start();
    ConnectFlood flood("127.0.0.1", port);
    ASSERT_TRUE(test_support::waitUntil([&] { return flood.connectCount() > 1000; }));
    const QList<qint64> flooded = sortedMillisToLogIn(port, logins);
    flood.stop();
    const qint64 floodMillis = flooding.elapsed();
    std::printf("[ figures  ] logins from 127.0.0.2, median and slowest of %d: %lld and %lld ms "
                "alone, %lld and %lld ms while 127.0.0.1 opened %lld connections in %lld ms\n",
                logins, quiet.at(logins / 2), quiet.last(), flooded.at(logins / 2),
                flooded.last(), flood.connectCount(), floodMillis);

    EXPECT_GE(quiet.first(), 0) << server.output.constData();
    EXPECT_GE(flooded.first(), 0) << server.output.constData();
    EXPECT_TRUE(server.output.contains("Connection from 127.0.0.1 refused")) << server.output.constData();
    EXPECT_FALSE(server.output.contains("Cannot accept a connection")) << server.output.constData();
    EXPECT_EQ(server.process->state(), QProcess::Running);
}

// With bounds set past the open-files limit, a flood takes every
// descriptor: the server closes the connection that has waited longest at
// each failed accept, and accepts again afterwards; a listener that stopped
// accepting at the first would leave the server deaf for good.
TEST_F(ProgramTest, AcceptingGoesOnAfterTheDescriptorsRanOut)
{
    SKIP_UNDER_ADDRESS_OR_UNDEFINED_BEHAVIOR_SANITIZER(test_support::usesUpTheDescriptors);
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    Child &server = run({"--listen", "127.0.0.1:0", "--storage-dir", storageDir(),
                         "--unauthenticated-per-source", "100000",
                         "--unauthenticated-total", "100000"},
                        programEnvironment(), 256);
    const quint16 port = listeningPort(server);
    ASSERT_NE(port, 0) << server.output.constData();
    // A connection accepted before: the listener has found its queue empty
    // once, as every listener soon does.
    ASSERT_GE(millisToLogIn(port), 0) << server.output.constData();
    {
        ConnectFlood flood("127.0.0.1", port);
        ASSERT_TRUE(test_support::waitUntil(
                [&] { return server.output.contains("that waited longest to log in is closed"); }))
                << server.output.constData();
    }
    EXPECT_TRUE(server.output.contains("Cannot accept a connection")) << server.output.constData();
    EXPECT_GE(millisToLogIn(port), 0) << server.output.constData();
}

// A server in cloud mode whose controlling host is the test.
class CloudProgramTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_FALSE(m_authority.certificate().isNull());
        QFile file(authorityFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(m_authority.certificate().toPem());
    }

    QString authorityFile() { return tempPath() + QStringLiteral("/control-ca.pem"); }
    QStringList cloudArguments(const QStringList &extra)
    {
        return QStringList {"--cloud", "--listen", "127.0.0.1:0", "--storage-dir", storageDir(),
                            "--control-server", m_host.hostPort().toHostAndPortString()}
            + extra;
    }

    const TestCertificateAuthority m_authority;
    ControlHost m_host {m_authority.issueForLoopback()};
};

TEST_F(CloudProgramTest, ControllingHostQueriesTheServerAndMakesAnAdministrator)
{
    using namespace halvex_server_control_protocol;
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    Child &server = run(cloudArguments({"--control-server-certificate", authorityFile()}));
    const quint16 port = listeningPort(server);
    ASSERT_NE(port, 0) << server.output.constData();
    const QByteArray cloudLine = "Cloud mode is on with the control server "
        + m_host.hostPort().toHostAndPortString().toUtf8() + " and no idle timeout.";
    EXPECT_TRUE(test_support::waitUntil([&] { return server.output.contains(cloudLine); }))
        << server.output.constData();

    const auto ping = m_host.nextOf<PingRequest>();
    ASSERT_TRUE(ping) << server.output.constData();
    EXPECT_EQ(ping->processId(), server.process->processId());
    m_host.send(ServerInitialInfoRequest(9, false));
    const auto info = m_host.nextOf<ServerInitialInfoResponse>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->requestId(), 9);
    EXPECT_EQ(info->processId(), server.process->processId());
    EXPECT_EQ(info->host(), "127.0.0.1");
    EXPECT_EQ(info->port(), port);

    m_host.send(CreateOrUpdateAdminAccountCommand(
        "chief", persistent_data_entities::User::passwordHashFromPassword("Chief-Pass-7"),
        QDateTime::currentMSecsSinceEpoch()));
    ASSERT_TRUE(test_support::waitUntil(
        [&] { return server.output.contains("Admin account created: User name: "); }))
        << server.output.constData();
    halvex_test_client::TestClient client;
    ASSERT_TRUE(client.connectTo(port));
    ASSERT_TRUE(client.handshake());
    const auto login = client.login("chief", "Chief-Pass-7");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status(), LoginResponseStatus::Success);
}

TEST_F(CloudProgramTest, HostNotVouchedForIsRefusedAndTriedAgain)
{
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    Child &server = run(cloudArguments({}));
    ASSERT_TRUE(test_support::waitUntil([this] { return m_host.handshakeFailures() >= 2; }))
        << server.output.constData();
    EXPECT_FALSE(m_host.hasEncryptedPeer());
    EXPECT_TRUE(server.output.contains("Certificate of the control server refused:"))
        << server.output.constData();
    EXPECT_TRUE(server.output.contains("Next connection attempt will occur in ~"));
}

TEST_F(CloudProgramTest, AFileWithoutACertificateEndsTheStart)
{
    QFile notACertificate(tempPath() + QStringLiteral("/empty.pem"));
    ASSERT_TRUE(notACertificate.open(QIODevice::WriteOnly));
    notACertificate.close();
    Child &server = run(cloudArguments({"--control-server-certificate", notACertificate.fileName()}));
    EXPECT_EQ(exitCodeOf(server), 1);
    EXPECT_TRUE(server.output.contains("No certificate in the control server certificate file:"))
        << server.output.constData();
    EXPECT_FALSE(QFileInfo::exists(storageDir()));
}

// The control channel does not count as a client: after the last client the
// server quits, writes its cache snapshot and leaves a database that the next
// start takes up. The idle time runs from the start too, so it leaves a
// loaded machine room for the first client's handshake.
TEST_F(CloudProgramTest, IdleServerQuitsCleanlyAndItsStorageOpensAgain)
{
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    Child &idle = run(cloudArguments(
        {"--control-server-certificate", authorityFile(), "--idle-timeout-in-sec", "5"}));
    const quint16 port = listeningPort(idle);
    ASSERT_NE(port, 0) << idle.output.constData();
    QStringList posted;
    {
        halvex_test_client::TestClient client;
        ASSERT_TRUE(client.connectTo(port));
        ASSERT_TRUE(client.handshake());
        ASSERT_TRUE(client.login("admin", "kepno"));
        posted = postMessages(&client, QStringLiteral("before the idle quit "), 3);
    }
    ASSERT_EQ(posted.size(), 3);
    ASSERT_TRUE(m_host.nextOf<halvex_server_control_protocol::PingRequest>());
    EXPECT_EQ(exitCodeOf(idle), 0) << idle.output.constData();
    EXPECT_EQ(idle.process->exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(idle.output.contains("Quit by idle timeout")) << idle.output.constData();
    EXPECT_FALSE(QFileInfo::exists(storageDir() + "/halvex_server_database_v9.db.lock"));

    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                          QStringLiteral("after-idle-quit"));
        database.setDatabaseName(storageDir() + "/halvex_server_database_v9.db");
        ASSERT_TRUE(database.open());
        QSqlQuery snapshot(database);
        ASSERT_TRUE(snapshot.exec("SELECT COUNT(*) FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = 2")
                    && snapshot.next());
        EXPECT_EQ(snapshot.value(0).toInt(), 1);
        QSqlQuery texts(database);
        ASSERT_TRUE(texts.exec("SELECT TEXT_MESSAGE_TEXT FROM TEXT_MESSAGE"));
        QStringList stored;
        while (texts.next())
            stored.append(texts.value(0).toString());
        for (const QString &text : posted)
            EXPECT_TRUE(stored.contains(text)) << "lost: " << qPrintable(text);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("after-idle-quit"));

    Child &next = runOverStorage();
    const quint16 nextPort = listeningPort(next);
    ASSERT_NE(nextPort, 0) << next.output.constData();
    EXPECT_TRUE(next.output.contains("Using existing database:"));
    // Said once the listeners are up, so it may follow the port's line.
    EXPECT_TRUE(test_support::waitUntil([&] { return next.output.contains("Cloud mode is off."); }));
    halvex_test_client::TestClient client;
    ASSERT_TRUE(client.connectTo(nextPort));
    ASSERT_TRUE(client.handshake());
    const auto login = client.login("admin", "kepno");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status(), LoginResponseStatus::Success);
    EXPECT_FALSE(next.output.contains("Can't deserialize StorageCacheImpl"));
}

} // namespace
