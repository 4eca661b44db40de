#include "ListenAddress.h"
#include "TcpListener.h"
#include "TlsServerSocket.h"

#include "prime/HostPort.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/TestCertificateAuthority.h"
#include "test_support/TestServerCertificates.h"
#include "test_support/WaitUntil.h"
#include "test_support/QtPrinters.h"
#include "test_support/Sanitizers.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using test_support::LogCapturingTest;

using test_support::waitUntil;

class TcpListenerTest : public LogCapturingTest
{
protected:
    std::unique_ptr<TcpListener> listen(const QSslCertificate &certificate, const QSslKey &key)
    {
        auto listener = std::make_unique<TcpListener>(HostPort("127.0.0.1", 0), certificate, key,
                                                      nullptr);
        QObject::connect(listener.get(), &TcpListener::newConnection, listener.get(),
                         [this](QTcpSocket *socket) { m_sockets.emplace_back(socket); });
        return listener;
    }

    std::vector<std::unique_ptr<QTcpSocket>> m_sockets;
};

TEST_F(TcpListenerTest, CompletesTlsHandshakeWithOpensslClient)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    const SslCertificate &certificate = test_support::testServerCertificate();
    const auto listener = listen(certificate.certificate(), certificate.key());
    ASSERT_TRUE(listener->isListening());
    EXPECT_EQ(logs().countStartingWith(QtDebugMsg, "Starting listening on 127.0.0.1:0..."), 1);
    EXPECT_EQ(logs().countStartingWith(QtDebugMsg,
                                       QString("Successfully bound to 127.0.0.1:%1. Waiting for "
                                               "incoming connections.")
                                               .arg(listener->serverPort())),
              1);

    QProcess client;
    client.start("openssl", {"s_client", "-connect",
                             QString("127.0.0.1:%1").arg(listener->serverPort())});
    ASSERT_TRUE(client.waitForStarted());
    ASSERT_TRUE(waitUntil([this] { return !m_sockets.empty(); }));
    auto *socket = qobject_cast<TlsServerSocket *>(m_sockets.front().get());
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(socket->parent(), nullptr);
    ASSERT_TRUE(waitUntil([socket] { return socket->isEncrypted(); }));

    socket->write("hello from the server\n");
    QByteArray clientOutput;
    ASSERT_TRUE(waitUntil([&] {
        clientOutput += client.readAllStandardOutput();
        return clientOutput.contains("hello from the server\n");
    }));
    // The client saw the certificate that the listener was given.
    EXPECT_TRUE(clientOutput.contains(certificate.certificate().toPem().trimmed()));
    client.write("hello from the client\n");
    ASSERT_TRUE(waitUntil([socket] { return socket->canReadLine(); }));
    EXPECT_EQ(socket->readLine(), "hello from the client\n");

    client.closeWriteChannel();
    ASSERT_TRUE(waitUntil([&client] { return client.state() == QProcess::NotRunning; }));
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(TcpListenerTest, NullCertificateGivesPlainSockets)
{
    const auto listener = listen(QSslCertificate(), QSslKey());
    QTcpSocket client;
    client.connectToHost("127.0.0.1", listener->serverPort());
    ASSERT_TRUE(waitUntil([this] { return !m_sockets.empty(); }));
    QTcpSocket *socket = m_sockets.front().get();
    EXPECT_EQ(qobject_cast<QSslSocket *>(socket), nullptr);
    EXPECT_EQ(socket->state(), QAbstractSocket::ConnectedState);

    client.write("plain\n");
    ASSERT_TRUE(waitUntil([socket] { return socket->canReadLine(); }));
    EXPECT_EQ(socket->readLine(), "plain\n");
    EXPECT_FALSE(listener->hasPendingConnections());
}

// Qt's own sockets take a pair that OpenSSL refuses, and fail each handshake
// as they always did.
TEST_F(TcpListenerTest, KeyOfAnotherCertificateGivesQtSslSockets)
{
    const SslCertificate &certificate = test_support::testServerCertificate();
    const SslCertificate other = TestCertificateAuthority().issueForLoopback();
    const auto listener = listen(certificate.certificate(), other.key());
    QTcpSocket client;
    client.connectToHost("127.0.0.1", listener->serverPort());
    ASSERT_TRUE(waitUntil([this] { return !m_sockets.empty(); }));
    EXPECT_NE(qobject_cast<QSslSocket *>(m_sockets.front().get()), nullptr);
}

// An issuer that the system's authorities hold for the certificate goes with
// it to every client, as it did when each handshake looked it up.
TEST_F(TcpListenerTest, IssuerHeldByTheSystemAuthoritiesIsSentWithTheCertificate)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    const TestCertificateAuthority authority;
    const SslCertificate issued = authority.issueForLoopback();
    QTemporaryDir dir;
    QFile authorities(dir.filePath("authorities.pem"));
    ASSERT_TRUE(authorities.open(QIODevice::WriteOnly));
    authorities.write(authority.certificate().toPem());
    authorities.close();
    // Where OpenSSL finds the system's authorities, for this listener only.
    const QByteArray systemAuthorities = qgetenv("SSL_CERT_FILE");
    qputenv("SSL_CERT_FILE", authorities.fileName().toLocal8Bit());
    const auto listener = listen(issued.certificate(), issued.key());
    if (systemAuthorities.isNull())
        qunsetenv("SSL_CERT_FILE");
    else
        qputenv("SSL_CERT_FILE", systemAuthorities);

    QProcess client;
    client.start("openssl", {"s_client", "-showcerts", "-connect",
                             QString("127.0.0.1:%1").arg(listener->serverPort())});
    ASSERT_TRUE(client.waitForStarted());
    client.closeWriteChannel();
    ASSERT_TRUE(waitUntil([&client] { return client.state() == QProcess::NotRunning; }));
    const QByteArray output = client.readAllStandardOutput();
    EXPECT_EQ(output.count("-----BEGIN CERTIFICATE-----"), 2);
    EXPECT_TRUE(output.contains(authority.certificate().toPem().trimmed()));
}

// A loopback connection opened without the event loop: the system completes
// it while the listener has room in its queue of connections not yet
// accepted, and drops the opening otherwise.
class RawConnection
{
public:
    explicit RawConnection(quint16 port)
        : m_descriptor(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0))
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(m_descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    }
    ~RawConnection() { ::close(m_descriptor); }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    // Waits for the system to complete the connection: a dropped opening is
    // tried again only a second later, and fails again while nobody accepts.
    bool isEstablishedWithin(int millis) const
    {
        pollfd descriptor {m_descriptor, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        return ::poll(&descriptor, 1, millis) == 1
                && ::getsockopt(m_descriptor, SOL_SOCKET, SO_ERROR, &error, &size) == 0
                && error == 0;
    }

private:
    int m_descriptor;
};

// Clients that come back together after a restart open their connections
// faster than one event-loop turn accepts them: the system holds all of them
// until the listener takes them, instead of making most wait to try again.
TEST_F(TcpListenerTest, CrowdConnectingAtOnceIsHeldUntilAccepted)
{
    // Four times the queue that a listener has unless told otherwise.
    constexpr int crowd = 200;
    const auto listener = listen(QSslCertificate(), QSslKey());
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (int i = 0; i < crowd; ++i)
        connections.push_back(std::make_unique<RawConnection>(listener->serverPort()));
    // Without room in the queue, waiting longer changes nothing.
    const QDeadlineTimer deadline(3000);
    int established = 0;
    for (const auto &connection : connections)
        established += connection->isEstablishedWithin(int(deadline.remainingTime())) ? 1 : 0;
    EXPECT_EQ(established, crowd);

    EXPECT_TRUE(waitUntil([&] { return int(m_sockets.size()) == crowd; }));
    EXPECT_EQ(int(m_sockets.size()), crowd);
}

// QTcpServer accepts for as long as the system holds connections: a flood
// of them would keep the thread from everything else it serves.
TEST_F(TcpListenerTest, OneTurnOfTheEventLoopAcceptsOneBurstAtMost)
{
    constexpr int crowd = 4 * TcpListener::acceptBurstSize;
    const auto listener = listen(QSslCertificate(), QSslKey());
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (int i = 0; i < crowd; ++i) {
        connections.push_back(std::make_unique<RawConnection>(listener->serverPort()));
        ASSERT_TRUE(connections.back()->isEstablishedWithin(3000));
    }
    QList<int> acceptedByTurn;
    QTimer eachTurn;
    QObject::connect(&eachTurn, &QTimer::timeout, &eachTurn,
                     [&] { acceptedByTurn.append(int(m_sockets.size())); });
    eachTurn.start(0);
    ASSERT_TRUE(waitUntil([&] { return int(m_sockets.size()) == crowd; }));
    int before = 0;
    for (int accepted : std::as_const(acceptedByTurn)) {
        EXPECT_LE(accepted - before, TcpListener::acceptBurstSize);
        before = accepted;
    }
}

// The process's open-files limit lowered until the object goes, so that
// exactly room more descriptors can be opened.
class LoweredOpenFilesLimit
{
public:
    explicit LoweredOpenFilesLimit(int room)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_previous);
        // The lowest free numbers, taken and given back: every number below
        // the last of them is in use but these.
        std::vector<int> free;
        for (int i = 0; i < room; ++i)
            free.push_back(::dup(STDERR_FILENO));
        for (int descriptor : free)
            ::close(descriptor);
        const rlimit lowered {rlim_t(free.back() + 1), m_previous.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~LoweredOpenFilesLimit() { ::setrlimit(RLIMIT_NOFILE, &m_previous); }
    LoweredOpenFilesLimit(const LoweredOpenFilesLimit &) = delete;
    LoweredOpenFilesLimit &operator=(const LoweredOpenFilesLimit &) = delete;

private:
    rlimit m_previous {};
};

// A QTcpServer that finds no descriptor for a connection stops accepting
// for good; one that has found its queue empty before takes the failure for
// an empty queue and spins without a word. Either way the server would be
// deaf to everyone from then on.
TEST_F(TcpListenerTest, AcceptingGoesOnOnceDescriptorsAreFreeAgain)
{
    SKIP_UNDER_ADDRESS_OR_UNDEFINED_BEHAVIOR_SANITIZER(test_support::usesUpTheDescriptors);
    constexpr int waiting = 6;
    for (const bool hasFoundItsQueueEmpty : {false, true}) {
        SCOPED_TRACE(hasFoundItsQueueEmpty ? "a connection accepted before" : "the first ones");
        m_sockets.clear();
        logs().clear();
        const auto listener = listen(QSslCertificate(), QSslKey());
        int exhaustedCount = 0;
        QObject::connect(listener.get(), &TcpListener::descriptorsExhausted, listener.get(),
                         [&] { ++exhaustedCount; });
        std::vector<std::unique_ptr<RawConnection>> connections;
        if (hasFoundItsQueueEmpty) {
            connections.push_back(std::make_unique<RawConnection>(listener->serverPort()));
            ASSERT_TRUE(waitUntil([&] { return m_sockets.size() == 1U; }));
            test_support::runEventLoopFor(50);
        }
        const int earlier = int(connections.size());
        for (int i = 0; i < waiting; ++i) {
            connections.push_back(std::make_unique<RawConnection>(listener->serverPort()));
            ASSERT_TRUE(connections.back()->isEstablishedWithin(3000));
        }
        {
            const LoweredOpenFilesLimit lowered(2);
            ASSERT_TRUE(waitUntil([&] { return exhaustedCount > 0; }));
            EXPECT_EQ(int(m_sockets.size()), earlier + 2);
        }
        EXPECT_TRUE(waitUntil([&] { return int(m_sockets.size()) == earlier + waiting; }));
        EXPECT_EQ(int(m_sockets.size()), earlier + waiting);
        EXPECT_GE(logs().countStartingWith(QtWarningMsg, "Cannot accept a connection:"), 1);
    }
}

// The listener binds the address its host writes, and only that one.
TEST_F(TcpListenerTest, BindsTheAddressAsWrittenBracketsOrNot)
{
    for (const char *host : {"127.0.0.1", "::1", "[::1]"}) {
        SCOPED_TRACE(host);
        const TcpListener listener(HostPort(QString::fromLatin1(host), 0), QSslCertificate(),
                                   QSslKey(), nullptr);
        EXPECT_EQ(listener.serverAddress(), ListenAddress::literal(QString::fromLatin1(host)));
        EXPECT_FALSE(listener.serverAddress().isNull());
    }
}

// A name is the caller's to resolve: taken for the any-address, it would
// serve every interface.
TEST(TcpListenerDeathTest, AHostThatIsNoAddressEndsTheProcess)
{
    EXPECT_EXIT(TcpListener(HostPort("localhost", 0), QSslCertificate(), QSslKey(), nullptr),
                ::testing::ExitedWithCode(255),
                "Cannot listen on localhost:0\\. The host is not an IP address\\.");
}

TEST(TcpListenerDeathTest, PortAlreadyTakenEndsTheProcess)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    const quint16 port = taken.serverPort();
    EXPECT_EXIT(TcpListener(HostPort("127.0.0.1", port), QSslCertificate(), QSslKey(), nullptr),
                ::testing::ExitedWithCode(255),
                // The re-run child takes a port of its own.
                "Cannot listen on 127\\.0\\.0\\.1:[0-9]+\\. Error from QTcpServer: .+");
}

} // namespace
