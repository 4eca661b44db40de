#include "ProgramFixture.h"
#include "ShareFilesUpload.h"
#include "TestCertificateStorage.h"
#include "UdpTestPeer.h"

#include "messages/calls/SetUserIntercomSummaryRequest.h"
#include "messages/calls/SetUserIntercomSummaryResponse.h"
#include "messages/connection/UdpCryptKeyChangedEvent.h"
#include "messages/sessions/LoginResponse.h"
#include "test_support/ProcessSockets.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QUdpSocket>

#include <cstdio>

#include <sys/stat.h>

namespace {

using test_support::ProcessSocket;

// What a local user sees of the child with ps: its command line.
QByteArray commandLineOf(const QProcess &process)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(process.processId()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names of the default accounts that a start warned of as still having
// their published password.
QStringList publishedPasswordWarnings(const QByteArray &output)
{
    static const QRegularExpression warning(QStringLiteral(
            "WARNING [^\\n]*The account \"(\\w+)\" still has its published default password"));
    QStringList names;
    for (const QRegularExpressionMatch &match : warning.globalMatch(QString::fromUtf8(output)))
        names.append(match.captured(1));
    return names;
}

// The status of a Web API login over the TLS port.
int webLoginStatus(quint16 port, const QString &userName, const QString &password)
{
    halvex_test_client::TestClient client;
    if (!client.connectTo(port))
        return 0;
    const QByteArray body = "{\"userName\": \"" + userName.toUtf8() + "\", \"password\": \""
            + password.toUtf8() + "\"}";
    client.sendRaw("POST /api/v1/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                   "application/json\r\nContent-Length: "
                   + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    const auto reply = client.nextHttpResponse();
    return reply ? reply->statusCode : 0;
}

LoginResponseStatus binaryLoginStatus(quint16 port, const QString &userName,
                                      const QString &password)
{
    halvex_test_client::TestClient client;
    if (!client.connectTo(port) || !client.handshake())
        return LoginResponseStatus::UnknownError;
    const auto response = client.login(userName, password);
    return response ? response->status() : LoginResponseStatus::UnknownError;
}

// A new storage directory: a first start over it, with or without an
// account command, leaves accounts that log in as they should from the first
// connection on, warns only of the published passwords still in use, and a
// second start keeps what the first left. No password stays readable in the
// command line of the running process.
TEST_F(ProgramTest, AccountCommandsOnANewStorage)
{
    const QString newPassword = QStringLiteral("Str0ng-Secret-99");
    const struct
    {
        const char *name;
        QStringList command;
        // The logins that must hold, and those that must be refused.
        QList<QPair<QString, QString>> accepted;
        QList<QPair<QString, QString>> refused;
        QStringList warned;
        const char *line;
    } cases[] = {
            {"the administrator's password changed",
             {"--change-password", "--username", "admin", "--password", newPassword},
             {{"admin", newPassword}, {"bob", "zqx"}},
             {{"admin", "kepno"}},
             {"bob", "alice"},
             "Successfully updated password of user: admin"},
            {"an administrator of one's own",
             {"--create-admin", "--username", "chief", "-password=" + newPassword},
             {{"chief", newPassword}},
             {{"admin", "kepno"}, {"bob", "zqx"}},
             {},
             "Admin account created. Username: chief"},
            {"a name no account has",
             {"--change-password", "--username", "nobody", "--password", newPassword},
             {{"admin", "kepno"}},
             {{"nobody", newPassword}},
             {"admin", "bob", "alice"},
             "User with username: nobody not found."},
    };
    int row = 0;
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QString storage = storageDir() + QLatin1Char('/') + QString::number(++row);
        ASSERT_TRUE(storeTestCertificateIn(storage));
        for (const QStringList &extra : {testCase.command, QStringList()}) {
            SCOPED_TRACE(extra.isEmpty() ? "second start" : "first start");
            Child &server = run(QStringList {"--listen", "127.0.0.1:0", "--storage-dir", storage} + extra);
            const quint16 port = listeningPort(server);
            ASSERT_NE(port, 0) << server.output.constData();
            EXPECT_FALSE(commandLineOf(*server.process).isEmpty());
            EXPECT_FALSE(commandLineOf(*server.process).contains(newPassword.toUtf8()));
            for (const auto &[userName, password] : testCase.accepted) {
                EXPECT_EQ(binaryLoginStatus(port, userName, password), LoginResponseStatus::Success)
                        << qPrintable(userName);
                EXPECT_EQ(webLoginStatus(port, userName, password), 200) << qPrintable(userName);
            }
            for (const auto &[userName, password] : testCase.refused) {
                EXPECT_NE(binaryLoginStatus(port, userName, password), LoginResponseStatus::Success)
                        << qPrintable(userName);
                EXPECT_EQ(webLoginStatus(port, userName, password), 401) << qPrintable(userName);
            }
            server.process->terminate();
            ASSERT_EQ(exitCodeOf(server), 0);
            EXPECT_EQ(publishedPasswordWarnings(server.output), testCase.warned)
                    << server.output.constData();
            EXPECT_EQ(server.output.contains(testCase.line), !extra.isEmpty())
                    << server.output.constData();
            EXPECT_FALSE(server.output.contains(newPassword.toUtf8())) << server.output.constData();
        }
    }
}

// Logs the administrator and bob in at the address, has the administrator
// talk and bob listen in their private room, and tells whether a frame the
// administrator sends to the relay at that address reaches bob.
bool audioRelaysBetweenTwoClients(const QHostAddress &address, quint16 port)
{
    using namespace client_server_protocol;
    constexpr qint64 adminBobRoomId = 1;
    struct Speaker
    {
        halvex_test_client::TestClient client;
        QByteArray userSessionId;
        QByteArray udpCryptKey;
    } speakers[2];
    const char *const accounts[2][2] = {{"admin", "kepno"}, {"bob", "zqx"}};
    for (int i = 0; i < 2; ++i) {
        Speaker &speaker = speakers[i];
        if (!speaker.client.connectTo(address, port) || !speaker.client.handshake())
            return false;
        const auto login = speaker.client.login(accounts[i][0], accounts[i][1]);
        const auto key = speaker.client.expectPassingOver<UdpCryptKeyChangedEvent>();
        if (!login || !key)
            return false;
        speaker.userSessionId = login->userSessionId();
        speaker.udpCryptKey = key->udpCryptKey();
        const QList<qint64> room {adminBobRoomId};
        speaker.client.send(SetUserIntercomSummaryRequest(speaker.client.nextRequestId(),
                                                          i == 1 ? room : QList<qint64>(),
                                                          i == 0 ? room : QList<qint64>(), {}, {}));
        if (!speaker.client.expectPassingOver<SetUserIntercomSummaryResponse>())
            return false;
    }
    UdpTestPeer talker(1, speakers[0].userSessionId, speakers[0].udpCryptKey, address);
    UdpTestPeer listener(2, speakers[1].userSessionId, speakers[1].udpCryptKey, address);
    const QList<ReceivedFrame> received = talkUntilHeard(talker, listener, "hello", port);
    return !received.isEmpty() && received.first().frame == "hello";
}

// The TCP listener and the UDP relay bind the address that --listen names
// and no other: an address as written, a name as it resolves; a host that
// is neither ends the start. Clients that reach the port there reach the
// relay too.
TEST_F(ProgramTest, ListenBindsTheAddressNamedAndNoOther)
{
    const struct
    {
        const char *listen;
        // Null: the start ends with exit code 1.
        QHostAddress bound;
    } cases[] = {
            {"127.0.0.1:0", QHostAddress(QHostAddress::LocalHost)},
            {"localhost:0", QHostAddress(QHostAddress::LocalHost)},
            {"[::1]:0", QHostAddress(QHostAddress::LocalHostIPv6)},
            {"::1:0", QHostAddress(QHostAddress::LocalHostIPv6)},
            {"0.0.0.0:0", QHostAddress(QHostAddress::AnyIPv4)},
            // .invalid never resolves (RFC 2606).
            {"no-such-host.invalid:0", QHostAddress()},
    };
    int row = 0;
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.listen);
        const QString storage = storageDir() + QLatin1Char('/') + QString::number(++row);
        ASSERT_TRUE(storeTestCertificateIn(storage));
        Child &server = run({"--listen", testCase.listen, "--storage-dir", storage});
        if (testCase.bound.isNull()) {
            EXPECT_EQ(exitCodeOf(server), 1);
            EXPECT_TRUE(server.output.contains("Cannot listen on no-such-host.invalid:0: the host "
                                               "\"no-such-host.invalid\" is neither an IP "
                                               "address nor a name that resolves"))
                    << server.output.constData();
            EXPECT_FALSE(QFileInfo::exists(storage + "/attachments"));
            continue;
        }
        const quint16 port = listeningPort(server);
        ASSERT_NE(port, 0) << server.output.constData();
        // localhost may name the IPv6 loopback first on other machines.
        const QHostAddress bound = QString::fromLatin1(testCase.listen).startsWith("localhost")
                ? QHostAddress(server.output.contains("Successfully bound to ::1:")
                                       ? QHostAddress::LocalHostIPv6
                                       : QHostAddress::LocalHost)
                : testCase.bound;
        const QByteArray relayLine = "UDP audio relay listening on "
                + bound.toString().toUtf8() + ':' + QByteArray::number(port);
        ASSERT_TRUE(test_support::waitUntil([&] { return server.output.contains(relayLine); }))
                << server.output.constData();

        QSet<QString> listening;
        QSet<QString> udp;
        for (const ProcessSocket &socket : test_support::socketsOfProcess(server.process->processId())) {
            const QString where = socket.address.toString() + QLatin1Char(' ') + QString::number(socket.port);
            if (socket.protocol == ProcessSocket::Udp)
                udp.insert(where);
            else if (socket.isListening)
                listening.insert(where);
        }
        const QSet<QString> expected {bound.toString() + QLatin1Char(' ') + QString::number(port)};
        EXPECT_EQ(listening, expected);
        EXPECT_EQ(udp, expected);

        const QHostAddress reach = bound == QHostAddress::AnyIPv4 ? QHostAddress(QHostAddress::LocalHost)
                                                                  : bound;
        EXPECT_TRUE(audioRelaysBetweenTwoClients(reach, port)) << server.output.constData();
        server.process->terminate();
        EXPECT_EQ(exitCodeOf(server), 0);
    }
}

// The folders and files under the root, the root too, whose mode grants
// their group or others anything, with their modes.
QStringList openToOthersUnder(const QString &root)
{
    QStringList open;
    QStringList paths {root};
    QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        paths.append(entries.next());
    for (const QString &path : paths) {
        struct stat status = {};
        if (::lstat(QFile::encodeName(path).constData(), &status) == 0
            && (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            open.append(path + QStringLiteral(" ") + QString::number(status.st_mode & 07777, 8));
    }
    return open;
}

QStringList fileNamesUnder(const QString &root)
{
    QStringList names;
    QDirIterator entries(root, QDir::Files, QDirIterator::Subdirectories);
    while (entries.hasNext())
        names.append(QFileInfo(entries.next()).fileName());
    return names;
}

// Under the usual umask 022, whatever the server makes (the storage with its
// database, lock and attachments, its upload folder, the logs and the crash
// reports' folder) is for its own user alone. A storage folder or database
// that others may read, made so beforehand, is left as it is and named at
// every start with the command that closes it.
TEST_F(ProgramTest, WhatTheServerMakesIsForItsUserAlone)
{
    // No certificate stored beforehand: the server makes the database.
    const QString storage = tempPath() + QStringLiteral("/new/storage");
    const QString logs = tempPath() + QStringLiteral("/new/logs");
    const QString data = tempPath() + QStringLiteral("/new/data");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    const QStringList arguments {"--listen", "127.0.0.1:0", "--storage-dir", storage, "--log-dir", logs};
    {
        Child &server = run(arguments, environment);
        const quint16 port = listeningPort(server);
        ASSERT_NE(port, 0) << server.output.constData();
        halvex_test_client::TestClient web;
        ASSERT_TRUE(web.connectTo(port));
        web.sendRaw(shareFilesRequest(1, QStringLiteral("with a file"), "report.txt",
                                      "the figures of the quarter", "admin:kepno"));
        const auto reply = web.nextHttpResponse();
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->statusCode, 200) << reply->body.constData();
        server.process->terminate();
        ASSERT_EQ(exitCodeOf(server), 0);
        EXPECT_FALSE(server.output.contains("is open to other users")) << server.output.constData();
    }
    // What must be there for the check to mean anything.
    EXPECT_TRUE(fileNamesUnder(storage).contains("halvex_server_database_v9.db"));
    EXPECT_TRUE(QFileInfo(storage + "/http_uploads").isDir());
    EXPECT_FALSE(QDir(storage + "/attachments").isEmpty());
    EXPECT_FALSE(QDir(logs).isEmpty());
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_EQ(openToOthersUnder(tempPath() + QStringLiteral("/new")), QStringList());

    const QString database = storage + "/halvex_server_database_v9.db";
    ASSERT_EQ(::chmod(QFile::encodeName(storage).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(database).constData(), 0644), 0);
    Child &again = run(arguments, environment);
    ASSERT_NE(listeningPort(again), 0) << again.output.constData();
    for (const QString &line :
         {QStringLiteral("The storage directory \"%1\" is open to other users of this machine "
                         "(mode 0755)")
                  .arg(storage),
          QStringLiteral("Close it with: chmod 700 '%1'").arg(storage),
          QStringLiteral("The database file \"%1\" is open to other users of this machine "
                         "(mode 0644)")
                  .arg(database),
          QStringLiteral("Close it with: chmod 600 '%1'").arg(database)}) {
        EXPECT_TRUE(again.output.contains(line.toUtf8())) << qPrintable(line) << "\n"
                                                          << again.output.constData();
    }
    EXPECT_EQ(QFileInfo(storage).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);
}

// A port that cannot be had for UDP ends the start, as the TCP port does,
// with exit code 1 and a line naming it.
TEST_F(ProgramTest, AUdpPortTakenEndsTheStart)
{
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    // A port whose UDP side is taken while its TCP side is free.
    QUdpSocket occupant;
    quint16 port = 0;
    for (int attempt = 0; attempt < 20 && port == 0; ++attempt) {
        occupant.close();
        ASSERT_TRUE(occupant.bind(QHostAddress::LocalHost, 0));
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, occupant.localPort()))
            port = occupant.localPort();
    }
    ASSERT_NE(port, 0);
    Child &server = run({"--listen", QStringLiteral("127.0.0.1:%1").arg(port), "--storage-dir", storageDir()});
    EXPECT_EQ(exitCodeOf(server), 1);
    EXPECT_TRUE(server.output.contains(
            QStringLiteral("Failed to bind UDP socket to port: %1 on 127.0.0.1:%1").arg(port).toUtf8()))
            << server.output.constData();
}

// The id of the newest attachment in the database, or -1.
qint64 newestAttachmentId(const QString &databasePath)
{
    qint64 id = -1;
    {
        QSqlDatabase database
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("attachments"));
        database.setDatabaseName(databasePath);
        QSqlQuery query(database);
        if (database.open() && query.exec(QStringLiteral("SELECT MAX(ATTACHMENT_ID) FROM ATTACHMENT"))
            && query.next() && !query.isNull(0))
            id = query.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("attachments"));
    return id;
}

QStringList storedTexts(const QString &databasePath)
{
    QStringList texts;
    {
        QSqlDatabase database
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("texts"));
        database.setDatabaseName(databasePath);
        QSqlQuery query(database);
        if (database.open() && query.exec(QStringLiteral("SELECT TEXT_MESSAGE_TEXT FROM TEXT_MESSAGE")))
            while (query.next())
                texts.append(query.value(0).toString());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("texts"));
    return texts;
}

// The backup of a running server as the README gives it: SQLite's consistent
// copy of the database while a client posts, then the attachments folder. A
// server started over the copies has every message answered before the copy
// began, and the file; no post made while it ran was refused.
TEST_F(ProgramTest, ABackupTakenWhileTheServerWritesRestores)
{
    ASSERT_TRUE(storeTestCertificateIn(storageDir()));
    ASSERT_NO_FATAL_FAILURE(makeDatabaseByARun());
    // Rows enough that the copy takes a while, and posts come meanwhile.
    ASSERT_NO_FATAL_FAILURE(addMessages(databasePath(), 200000));
    Child &server = runOverStorage();
    const quint16 port = listeningPort(server);
    ASSERT_NE(port, 0) << server.output.constData();
    const QByteArray content = "the figures of the quarter";
    {
        halvex_test_client::TestClient web;
        ASSERT_TRUE(web.connectTo(port));
        web.sendRaw(shareFilesRequest(adminRoomId, QStringLiteral("with a file"), "report.txt",
                                      content, "admin:kepno"));
        const auto reply = web.nextHttpResponse();
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->statusCode, 200) << reply->body.constData();
    }
    const auto administrator = administratorClientAt(port);
    ASSERT_TRUE(administrator);
    const QStringList before = postMessages(administrator.get(), QStringLiteral("before "), 10);
    ASSERT_EQ(before.size(), 10);

    const QString backup = tempPath() + QStringLiteral("/backup");
    ASSERT_TRUE(QDir().mkpath(backup));
    QProcess copy;
    QElapsedTimer copying;
    copying.start();
    copy.start(QStringLiteral("sqlite3"),
               {"-cmd", ".timeout 5000", databasePath(),
                QStringLiteral("VACUUM INTO '%1/halvex_server_database_v9.db'").arg(backup)});
    ASSERT_TRUE(copy.waitForStarted()) << "sqlite3 (install-deps installs it): "
                                       << qPrintable(copy.errorString());
    int postedDuring = 0;
    while (copy.state() != QProcess::NotRunning && copying.elapsed() < 60000)
        postedDuring += int(postMessages(administrator.get(), QStringLiteral("during "), 1).size());
    const qint64 copyMillis = copying.elapsed();
    ASSERT_EQ(copy.state(), QProcess::NotRunning);
    ASSERT_EQ(copy.exitCode(), 0) << copy.readAllStandardError().constData();
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                {"-a", storageDir() + QStringLiteral("/attachments"), backup}),
              0);
    std::printf("[ figures  ] the copy of a database of 200 000 messages took %lld ms, while %d "
                "posts were answered\n",
                copyMillis, postedDuring);
    server.process->terminate();
    ASSERT_EQ(exitCodeOf(server), 0);

    const QString restored = tempPath() + QStringLiteral("/restored");
    ASSERT_TRUE(QDir().mkpath(restored));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                {"-a", backup + QStringLiteral("/halvex_server_database_v9.db"),
                                 backup + QStringLiteral("/attachments"), restored}),
              0);
    Child &again = run({"--listen", "127.0.0.1:0", "--storage-dir", restored});
    const quint16 restoredPort = listeningPort(again);
    ASSERT_NE(restoredPort, 0) << again.output.constData();
    ASSERT_TRUE(administratorClientAt(restoredPort));
    const qint64 attachmentId = newestAttachmentId(restored + "/halvex_server_database_v9.db");
    ASSERT_GT(attachmentId, 0);
    halvex_test_client::TestClient web;
    ASSERT_TRUE(web.connectTo(restoredPort));
    web.sendRaw("GET /api/v1/attachments/" + QByteArray::number(attachmentId)
                + "/report.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic "
                + QByteArray("admin:kepno").toBase64() + "\r\n\r\n");
    const auto download = web.nextHttpResponse();
    ASSERT_TRUE(download);
    EXPECT_EQ(download->statusCode, 200);
    EXPECT_EQ(download->body, content);
    again.process->terminate();
    ASSERT_EQ(exitCodeOf(again), 0);
    const QStringList texts = storedTexts(restored + "/halvex_server_database_v9.db");
    for (const QString &text : before)
        EXPECT_TRUE(texts.contains(text)) << "lost: " << qPrintable(text);
}

} // namespace
