/*
 * Drives the control executor against a ControlHost, which plays the controlling server over TLS
 * on a loopback port. Each test builds a fresh engine on a temporary database and starts the
 * executor toward the host with a chosen list of trusted certificates. The test then reads the
 * executor's messages through the host or sends it commands. Pings, reconnect attempts and retries
 * are paced by the fixture's ManualClock, which the tests advance instead of waiting in real time.
 * Log lines captured by the base fixture show which path the executor took.
 */
#include "ControlHost.h"
#include "test_support/TestCertificateAuthority.h"

#include "halvex_server_control_executor_impl/ClientConnection.h"
#include "halvex_server_control_executor_impl/HalvexServerControlExecutorImpl.h"
#include "halvex_server_control_protocol/ControlMessages.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"
#include "storage_impl/StorageImpl.h"
#include "users/User.h"
#include "users/UserPassword.h"

#include "SslCertificate.h"
#include "test_support/TestServerCertificates.h"
#include "prime/ManualClock.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/WaitUntil.h"

#include <QCoreApplication>
#include <QSslSocket>

#include <memory>

namespace {

using namespace halvex_server_control_protocol;
using halvex_server_control_executor_impl::HalvexServerControlExecutorImpl;
using persistent_data_entities::User;
using persistent_data_entities::UserPassword;
using test_support::waitUntil;

// The host presents this certificate, and tests that expect a working channel trust exactly this
// one.
const SslCertificate &hostCertificate()
{
    return test_support::testServerCertificate();
}

class ControlExecutorTest : public test_support::LogCapturingTest
{
protected:
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        m_engine.reset(engine::Engine::create(
                new storage_impl::StorageImpl(tempPath() + QStringLiteral("/control.db"), nullptr),
                nullptr));
    }

    // The executor is destroyed first because it holds a raw pointer to the engine and must not
    // outlive it.
    void TearDown() override
    {
        m_executor.reset();
        m_engine.reset();
        LogCapturingTest::TearDown();
    }

    void startExecutor(const QList<QSslCertificate> &trusted)
    {
        m_executor = std::make_unique<HalvexServerControlExecutorImpl>(
                m_engine.get(), m_host.hostPort(), HostPort(QStringLiteral("10.1.2.3"), 7777),
                nullptr, trusted);
        m_executor->start();
    }

    template<typename T>
    std::unique_ptr<T> nextOf()
    {
        return m_host.nextOf<T>();
    }

    // The tests advance this clock to fire the executor's ping timer and its reconnect delay.
    ManualClock m_clock;
    ControlHost m_host {hostCertificate()};
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<HalvexServerControlExecutorImpl> m_executor;
};

TEST_F(ControlExecutorTest, PingsAnswersAndAdminAccountOverATrustedChannel)
{
    startExecutor({hostCertificate().certificate()});
    // The executor pings as soon as the channel is up, and the ping carries this process's id.
    const auto firstPing = nextOf<PingRequest>();
    ASSERT_TRUE(firstPing);
    EXPECT_EQ(firstPing->processId(), QCoreApplication::applicationPid());

    // The request id 77 is echoed back in the response, and the reply carries the address given at
    // start.
    m_host.send(ServerInitialInfoRequest(77, false));
    const auto info = nextOf<ServerInitialInfoResponse>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->requestId(), 77);
    EXPECT_EQ(info->host(), "10.1.2.3");
    EXPECT_EQ(info->port(), 7777);

    // Each step sends one command for the same name and states what must be stored afterwards. The
    // first step creates the account and stores the clock's time as its last change, not the
    // command's 100. The second step is stamped 50, which is older than that, so hash-1 stays. The
    // third step is one millisecond newer than the clock, so it replaces the hash and its stamp
    // becomes the stored last change.
    const struct
    {
        const char *what;
        CreateOrUpdateAdminAccountCommand command;
        QString storedHash;
        qint64 storedLastModified;
    } steps[] = {
        {"unknown name creates", {"root", "hash-1", 100}, "hash-1", m_clock.utcMillis()},
        {"older command changes nothing", {"root", "hash-2", 50}, "hash-1", m_clock.utcMillis()},
        {"newer command replaces the hash", {"root", "hash-3", m_clock.utcMillis() + 1}, "hash-3",
         m_clock.utcMillis() + 1},
    };
    for (const auto &step : steps) {
        m_host.send(step.command);
        // The command gets no reply, so the test polls the store until the expected hash shows up.
        ASSERT_TRUE(waitUntil([&] {
            const User user = m_engine->userEngine()->findUserByUserName("root");
            return !user.isNull() && UserPassword::matchesSha1(step.storedHash, user.passwordHash());
        })) << step.what;
        const User user = m_engine->userEngine()->findUserByUserName("root");
        // Whether it was created or updated, the account must be an admin whose nickname is
        // Administrator.
        EXPECT_TRUE(user.isAdmin()) << step.what;
        EXPECT_EQ(user.properties().nickname(), "Administrator") << step.what;
        EXPECT_EQ(user.lastModifiedUtcMillis(), step.storedLastModified) << step.what;
    }

    // Every 30 s another ping, with the next request id.
    m_clock.advance(HalvexServerControlExecutorImpl::pingIntervalMillis);
    const auto secondPing = nextOf<PingRequest>();
    ASSERT_TRUE(secondPing);
    EXPECT_EQ(secondPing->requestId(), firstPing->requestId() + 1);
}

TEST_F(ControlExecutorTest, LostChannelComesBackWithinFiveSeconds)
{
    startExecutor({hostCertificate().certificate()});
    const auto firstPing = nextOf<PingRequest>();
    ASSERT_TRUE(firstPing);
    // Closing the channel from the host's side makes the executor plan a reconnect and log that
    // plan.
    m_host.dropPeer();
    ASSERT_TRUE(waitUntil([this] {
        return logs().countStartingWith(QtDebugMsg, "Next connection attempt will occur in ~") == 1;
    }));
    // Advancing the clock by 5000 ms passes the reconnect delay, and the next ping then arrives on
    // the new channel.
    m_clock.advance(5000);
    const auto pingAfterReconnect = nextOf<PingRequest>();
    ASSERT_TRUE(pingAfterReconnect);
    // Request ids keep counting across a reconnect instead of starting over.
    EXPECT_GT(pingAfterReconnect->requestId(), firstPing->requestId());
    // An error and a disconnection of the same loss plan one attempt.
    EXPECT_EQ(logs().countStartingWith(QtDebugMsg, "Next connection attempt will occur in ~"), 1);
}

TEST_F(ControlExecutorTest, UntrustedSelfSignedHostIsRefusedAndRetried)
{
    const SslCertificate &other = test_support::otherTestServerCertificate();
    // Only an unrelated certificate is trusted, so the host's certificate fails verification and
    // the executor schedules another attempt.
    startExecutor({other.certificate()});
    ASSERT_TRUE(waitUntil([this] {
        return logs().countStartingWith(QtDebugMsg, "Next connection attempt will occur in ~") >= 1;
    }));
    EXPECT_FALSE(m_host.hasEncryptedPeer());
    // A refused certificate is not logged as a critical socket failure.
    EXPECT_EQ(logs().countStartingWith(QtCriticalMsg, "m_socket"), 0);
}

TEST_F(ControlExecutorTest, InvalidAddressStaysDownAndUnknownMessagesAreLogged)
{
    // Empty host ports make start fail its parameter check, so no socket is created.
    m_executor = std::make_unique<HalvexServerControlExecutorImpl>(
            m_engine.get(), HostPort(), HostPort(), nullptr,
            QList<QSslCertificate> {hostCertificate().certificate()});
    m_executor->start();
    EXPECT_EQ(logs().countStartingWith(QtCriticalMsg, "Wrong params provided: m_serverHostPort="), 1);
    // The ping timer still runs and logs the missing socket when it fires; one interval gives one
    // line.
    m_clock.advance(HalvexServerControlExecutorImpl::pingIntervalMillis);
    EXPECT_TRUE(waitUntil(
            [this] { return logs().countStartingWith(QtCriticalMsg, "m_socket is nullptr") == 1; }));

    // Emitting the signal by hand feeds the executor a PingRequest (type 10), which it does not
    // expect from the host, so it logs the type as unexpected.
    emit m_executor->incomingMessage(PingRequest(1, 2, 3));
    EXPECT_EQ(logs().countStartingWith(QtCriticalMsg, "Unexpected NetworkMessageType: 10"), 1);
}

TEST_F(ControlExecutorTest, HostCertificateMustChainToTheTrustedAuthority)
{
    const TestCertificateAuthority authority;
    const TestCertificateAuthority stranger;
    ASSERT_FALSE(authority.certificate().isNull());
    const struct
    {
        const char *what;
        SslCertificate hostCertificate;
        QList<QSslCertificate> trusted;
        bool isAccepted;
    } cases[] = {
        {"issued by the trusted authority", authority.issueForLoopback(), {authority.certificate()},
         true},
        {"expired", authority.issueForLoopback(-3, -1), {authority.certificate()}, false},
        {"issued by another authority", stranger.issueForLoopback(), {authority.certificate()},
         false},
        // Only a host certificate trusted itself may name another host.
        {"issued by the trusted authority for another host",
         authority.issueForHostName("control.example.com"), {authority.certificate()}, false},
        // The system's authorities do not know the test's own.
        {"no certificate given", authority.issueForLoopback(), {}, false},
    };
    // Each case has its own host and executor, both destroyed at the end of the iteration, so the
    // next case starts clean.
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        ASSERT_FALSE(testCase.hostCertificate.isNull());
        ControlHost host(testCase.hostCertificate);
        HalvexServerControlExecutorImpl executor(m_engine.get(), host.hostPort(),
                                                 HostPort(QStringLiteral("10.1.2.3"), 7777),
                                                 nullptr, testCase.trusted);
        executor.start();
        if (testCase.isAccepted) {
            EXPECT_TRUE(host.nextOf<PingRequest>());
            continue;
        }
        // The host counts TLS errors raised before encryption, so one refusal counts as one
        // failure.
        ASSERT_TRUE(waitUntil([&] { return host.handshakeFailures() == 1; }));
        EXPECT_EQ(logs().countStartingWith(QtDebugMsg, "Certificate of the control server refused:"),
                  1);
        // Refused again at the next attempt.
        m_clock.advance(5000);
        ASSERT_TRUE(waitUntil([&] { return host.handshakeFailures() == 2; }));
        EXPECT_FALSE(host.hasEncryptedPeer());
        // Clearing the logs makes the next case's line counts start from zero.
        logs().clear();
    }
}

TEST_F(ControlExecutorTest, WriteErrorTearsTheChannelDownAndConnectsAgain)
{
    using halvex_server_control_executor_impl::ClientConnection;
    // The connection is used here without an executor so the test can reach its socket directly.
    ClientConnection connection(m_host.hostPort(), {hostCertificate().certificate()});
    int connections = 0;
    int losses = 0;
    QObject::connect(&connection, &ClientConnection::connectedToServer, [&] { ++connections; });
    QObject::connect(&connection, &ClientConnection::disconnectedFromServer, [&] { ++losses; });
    connection.start();
    ASSERT_TRUE(waitUntil([&] { return connections == 1; }));

    // The socket still reports itself connected but no longer takes bytes.
    auto *socket = connection.findChild<QSslSocket *>();
    ASSERT_NE(socket, nullptr);
    // Closing only the QIODevice side leaves the socket's state connected but makes writes fail.
    socket->QIODevice::close();
    connection.sendToServer(PingRequest(1, 2, 3).toByteArray());
    // The failed write is logged and reported at once as one disconnection.
    EXPECT_EQ(logs().countStartingWith(QtCriticalMsg, "m_socket write error"), 1);
    EXPECT_EQ(losses, 1);
    EXPECT_FALSE(connection.isConnected());

    m_clock.advance(5000);
    ASSERT_TRUE(waitUntil([&] { return connections == 2; }));
    EXPECT_EQ(m_host.connectionCount(), 2);
    connection.sendToServer(PingRequest(4, 5, 6).toByteArray());
    const auto ping = nextOf<PingRequest>();
    ASSERT_TRUE(ping);
    // The first ping on the new channel is the one sent here with id 4, so the ping whose write
    // failed does not come first.
    EXPECT_EQ(ping->requestId(), 4);
}

} // namespace
