#include "TestClient.h"
#include "messages/connection/HandshakeResponse.h"
#include "messages/sessions/LoginResponse.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/WaitUntil.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>

#include <memory>

namespace {

// The built server program, run as a child process over a storage directory
// of the test.
class ProgramTest : public test_support::LogCapturingTest
{
protected:
    struct Child
    {
        std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
        QByteArray output;
    };

    void TearDown() override
    {
        for (Child &child : m_children) {
            child.process->kill();
            child.process->waitForFinished();
        }
        LogCapturingTest::TearDown();
    }

    Child &run(const QStringList &arguments)
    {
        m_children.push_back(Child());
        Child &child = m_children.back();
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
        static const QRegularExpression bound(QStringLiteral("Successfully bound to [^:]+:(\\d+)"));
        QRegularExpressionMatch match;
        test_support::waitUntil([&] {
            match = bound.match(QString::fromUtf8(child.output));
            return match.hasMatch() || child.process->state() == QProcess::NotRunning;
        });
        return match.hasMatch() ? match.captured(1).toUShort() : 0;
    }
    QString storageDir() { return tempPath() + QStringLiteral("/storage"); }

    std::list<Child> m_children;
};

TEST_F(ProgramTest, AdministratorLogsInAndSigtermEndsTheServer)
{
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

TEST_F(ProgramTest, ExitCodesOfFailedStarts)
{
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

} // namespace
