#pragma once

#include "TestClient.h"
#include "messages/connection/HandshakeResponse.h"
#include "messages/sessions/LoginResponse.h"
#include "messages/text_messages/CreateTextMessageRequest.h"
#include "messages/text_messages/CreateTextMessageResponse.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/Sanitizers.h"
#include "test_support/WaitUntil.h"

#include <QByteArray>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <list>
#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>

// A client logged in as the administrator at the port, from the local
// address when one is given, or null.
inline std::unique_ptr<halvex_test_client::TestClient>
administratorClientAt(quint16 port, const QHostAddress &from = QHostAddress())
{
    auto client = std::make_unique<halvex_test_client::TestClient>();
    if ((!from.isNull() && !client->bindLocalAddress(from)) || !client->connectTo(port)
        || !client->handshake() || !client->login("admin", "kepno"))
        return nullptr;
    return client;
}

// The first private room of the default data, which holds the administrator.
constexpr qint64 adminRoomId = 1;

// Posts as the administrator; the texts whose creation was answered
// without error.
inline QStringList postMessages(halvex_test_client::TestClient *client, const QString &prefix, int count)
{
    using namespace client_server_protocol;
    QStringList answered;
    for (int i = 0; i < count; ++i) {
        const QString text = prefix + QString::number(i);
        const qint32 requestId = client->nextRequestId();
        client->send(CreateTextMessageRequest(requestId, adminRoomId, 0,
                                              persistent_data_entities::TextMessageType::Regular,
                                              persistent_data_entities::TextMarkupType::TextPlain,
                                              text, QByteArray()));
        for (auto message = client->nextMessage(); message; message = client->nextMessage()) {
            if (message->type() != CreateTextMessageResponse::messageType)
                continue;
            const auto &response = static_cast<const CreateTextMessageResponse &>(*message);
            if (response.requestId() != requestId)
                continue;
            EXPECT_EQ(response.error().errorCode(), ResponseErrorCode::NoError)
                << qPrintable(response.error().errorText());
            if (response.error().errorCode() == ResponseErrorCode::NoError)
                answered.append(text);
            break;
        }
    }
    return answered;
}

// Rows as a server that ran for a while holds them, written straight into
// the database of a stopped server: messages in the administrator's room.
inline void addMessages(const QString &databasePath, int count)
{
    const QString connectionName = QStringLiteral("add-messages");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        database.setDatabaseName(databasePath);
        ASSERT_TRUE(database.open());
        QSqlQuery insert(database);
        ASSERT_TRUE(insert.exec(
            QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE "
                           "I < %1) INSERT INTO TEXT_MESSAGE SELECT 1000000 + I, 1, %2, 0, 0, 0, "
                           "'message ' || I, NULL, I, I FROM N")
                .arg(count)
                .arg(adminRoomId)))
            << qPrintable(insert.lastError().text());
    }
    QSqlDatabase::removeDatabase(connectionName);
}

// The built server program, run as a child process over a storage directory
// of the test. A test stores the test certificate in a folder before the
// first start over it, unless what it looks at is how the folder was new.
class ProgramTest : public test_support::LogCapturingTest
{
protected:
    struct Child
    {
        std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
        QByteArray output;
    };

    void SetUp() override
    {
        LogCapturingTest::SetUp();
        SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    }

    void TearDown() override
    {
        for (Child &child : m_children) {
            child.process->kill();
            child.process->waitForFinished();
        }
        LogCapturingTest::TearDown();
    }

    // The system's, but for the data folder, where crash reports go: the
    // test's, so that a child ended by a fatal error (a damaged database)
    // writes nothing into the user's own.
    QProcessEnvironment programEnvironment()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), tempPath() + QStringLiteral("/data"));
        return environment;
    }

    Child &run(const QStringList &arguments) { return run(arguments, programEnvironment()); }
    // An open-files limit above 0 is set, soft and hard, in the child.
    Child &run(const QStringList &arguments, const QProcessEnvironment &environment,
               int openFilesLimit = 0)
    {
        m_children.push_back(Child());
        Child &child = m_children.back();
        child.process->setChildProcessModifier([openFilesLimit] {
            // The usual umask, which lets everyone read: the server must not
            // take it for its own files.
            ::umask(022);
            if (openFilesLimit > 0) {
                const rlimit limit {rlim_t(openFilesLimit), rlim_t(openFilesLimit)};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            }
        });
        child.process->setProcessEnvironment(environment);
        child.process->setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(child.process.get(), &QProcess::readyRead, child.process.get(),
                         [process = child.process.get(), output = &child.output] {
                             output->append(process->readAll());
                         });
        child.process->start(QStringLiteral(HALVEX_SERVER_PROGRAM), arguments);
        return child;
    }
    Child &runOverStorage(const QString &listen = QStringLiteral("127.0.0.1:0"))
    {
        return run({"--listen", listen, "--storage-dir", storageDir()});
    }
    // The exit code, or -2 when the child did not end in time.
    static int exitCodeOf(Child &child)
    {
        if (!test_support::waitUntil(
                    [&] { return child.process->state() == QProcess::NotRunning; }))
            return -2;
        return child.process->exitCode();
    }
    // The port that the child reports it listens on; 0 when it does not.
    static quint16 listeningPort(Child &child)
    {
        // An IPv6 address is written without brackets.
        static const QRegularExpression bound(
                QStringLiteral("Successfully bound to \\S+:(\\d+)\\. "));
        QRegularExpressionMatch match;
        test_support::waitUntil([&] {
            match = bound.match(QString::fromUtf8(child.output));
            return match.hasMatch() || child.process->state() == QProcess::NotRunning;
        });
        return match.hasMatch() ? match.captured(1).toUShort() : 0;
    }
    QString storageDir() { return tempPath() + QStringLiteral("/storage"); }
    QString databasePath() { return storageDir() + QStringLiteral("/halvex_server_database_v9.db"); }

    // A first run that makes the storage's database, ended by SIGTERM.
    void makeDatabaseByARun()
    {
        Child &first = runOverStorage();
        ASSERT_NE(listeningPort(first), 0) << first.output.constData();
        first.process->terminate();
        ASSERT_EQ(exitCodeOf(first), 0);
    }

    // A client logged in as the administrator once the child listens, or
    // null.
    static std::unique_ptr<halvex_test_client::TestClient> administratorClientOf(Child &child)
    {
        const quint16 port = listeningPort(child);
        return port == 0 ? nullptr : administratorClientAt(port);
    }

    std::list<Child> m_children;
};
