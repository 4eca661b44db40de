#include "halvex_server_control_executor_impl/HalvexServerControlExecutorImpl.h"
#include "halvex_server_control_protocol/ControlMessages.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"
#include "storage_impl/StorageImpl.h"
#include "users/User.h"

#include "SslCertificate.h"
#include "prime/ManualClock.h"
#include "serialization/DataFrame.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/WaitUntil.h"

#include <QCoreApplication>
#include <QSslSocket>
#include <QTcpServer>

#include <memory>

namespace {

using namespace halvex_server_control_protocol;
using halvex_server_control_executor_impl::HalvexServerControlExecutorImpl;
using persistent_data_entities::User;
using test_support::waitUntil;

const SslCertificate &hostCertificate()
{
    static const SslCertificate certificate = [] {
        QStringList errors;
        return SslCertificate::createSelfSigned(&errors);
    }();
    return certificate;
}

// A controlling host of our own on a loopback port: TLS with a self-signed
// certificate, DataFrame-framed control messages.
class ControlHost : public QTcpServer
{
public:
    ControlHost() { listen(QHostAddress::LocalHost, 0); }

    HostPort hostPort() const { return HostPort(QStringLiteral("127.0.0.1"), serverPort()); }
    QSslSocket *peer() const { return m_peer; }
    bool hasEncryptedPeer() const { return m_peer && m_peer->isEncrypted(); }
    int handshakeFailures() const { return m_handshakeFailures; }

    void send(const NetworkMessage &message)
    {
        m_peer->write(DataFrame(message.toByteArray()).toByteArray());
    }

    // The next message from the server, decoded.
    std::unique_ptr<NetworkMessage> next()
    {
        std::unique_ptr<NetworkMessage> message;
        waitUntil([&] {
            if (!m_peer)
                return false;
            m_buffer.append(m_peer->readAll());
            const DataFrame frame = DataFrame::readFrom(&m_buffer, DataFrame::defaultMaxDataLength);
            if (!frame.isNull())
                message = NetworkMessage::createFromByteArray(frame.data());
            return bool(message);
        });
        return message;
    }

    void dropPeer()
    {
        m_peer->abort();
        m_peer->deleteLater();
        m_peer = nullptr;
        m_buffer.clear();
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(hostCertificate().certificate());
        socket->setPrivateKey(hostCertificate().key());
        connect(socket, &QSslSocket::errorOccurred, this, [this, socket] {
            if (!socket->isEncrypted())
                ++m_handshakeFailures;
        });
        m_peer = socket;
        m_buffer.clear();
        socket->startServerEncryption();
    }

private:
    QSslSocket *m_peer = nullptr;
    QByteArray m_buffer;
    int m_handshakeFailures = 0;
};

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
        std::unique_ptr<NetworkMessage> message = m_host.next();
        if (!message || message->type() != T().type())
            return nullptr;
        return std::unique_ptr<T>(static_cast<T *>(message.release()));
    }

    ManualClock m_clock;
    ControlHost m_host;
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<HalvexServerControlExecutorImpl> m_executor;
};

TEST_F(ControlExecutorTest, PingsAnswersAndAdminAccountOverATrustedChannel)
{
    startExecutor({hostCertificate().certificate()});
    const auto firstPing = nextOf<PingRequest>();
    ASSERT_TRUE(firstPing);
    EXPECT_EQ(firstPing->processId(), QCoreApplication::applicationPid());

    m_host.send(ServerInitialInfoRequest(77, false));
    const auto info = nextOf<ServerInitialInfoResponse>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->requestId(), 77);
    EXPECT_EQ(info->host(), "10.1.2.3");
    EXPECT_EQ(info->port(), 7777);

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
        ASSERT_TRUE(waitUntil([&] {
            const User user = m_engine->userEngine()->findUserByUserName("root");
            return !user.isNull() && user.passwordHash() == step.storedHash;
        })) << step.what;
        const User user = m_engine->userEngine()->findUserByUserName("root");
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
    m_host.dropPeer();
    ASSERT_TRUE(waitUntil([this] {
        return logs().countStartingWith(QtDebugMsg, "Next connection attempt will occur in ~") == 1;
    }));
    m_clock.advance(5000);
    const auto pingAfterReconnect = nextOf<PingRequest>();
    ASSERT_TRUE(pingAfterReconnect);
    EXPECT_GT(pingAfterReconnect->requestId(), firstPing->requestId());
    // An error and a disconnection of the same loss plan one attempt.
    EXPECT_EQ(logs().countStartingWith(QtDebugMsg, "Next connection attempt will occur in ~"), 1);
}

TEST_F(ControlExecutorTest, UntrustedSelfSignedHostIsRefusedAndRetried)
{
    QStringList errors;
    const SslCertificate other = SslCertificate::createSelfSigned(&errors);
    startExecutor({other.certificate()});
    ASSERT_TRUE(waitUntil([this] {
        return logs().countStartingWith(QtDebugMsg, "Next connection attempt will occur in ~") >= 1;
    }));
    EXPECT_FALSE(m_host.hasEncryptedPeer());
    EXPECT_EQ(logs().countStartingWith(QtCriticalMsg, "m_socket"), 0);
}

TEST_F(ControlExecutorTest, InvalidAddressStaysDownAndUnknownMessagesAreLogged)
{
    m_executor = std::make_unique<HalvexServerControlExecutorImpl>(
            m_engine.get(), HostPort(), HostPort(), nullptr,
            QList<QSslCertificate> {hostCertificate().certificate()});
    m_executor->start();
    EXPECT_EQ(logs().countStartingWith(QtCriticalMsg, "Wrong params provided: m_serverHostPort="), 1);
    m_clock.advance(HalvexServerControlExecutorImpl::pingIntervalMillis);
    EXPECT_TRUE(waitUntil(
            [this] { return logs().countStartingWith(QtCriticalMsg, "m_socket is nullptr") == 1; }));

    emit m_executor->incomingMessage(PingRequest(1, 2, 3));
    EXPECT_EQ(logs().countStartingWith(QtCriticalMsg, "Unexpected NetworkMessageType: 10"), 1);
}

} // namespace
