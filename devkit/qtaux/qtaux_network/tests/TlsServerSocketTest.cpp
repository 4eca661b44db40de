#include "LingeringDeadline.h"
#include "TlsServerSocket.h"
#include "TcpListener.h"
#include "TlsServerSocketListener.h"
#include "WriteStallWatch.h"

#include "event_dispatcher/EpollEventDispatcher.h"
#include "prime/GreenTimer.h"
#include "prime/GreenTimerContext.h"
#include "prime/HostPort.h"
#include "prime/ManualClock.h"

#include "test_support/BarePeer.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"
#include "test_support/TestCertificateAuthority.h"
#include "test_support/WaitUntil.h"
#include "test_support/Sanitizers.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>
#include <QSslSocket>
#include <QStringList>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include <poll.h>
#include <sys/socket.h>

namespace {

using test_support::LogCapturingTest;
using test_support::waitUntil;

// Bytes whose position shows in their value, so that a lost, doubled or
// reordered piece does not compare equal.
QByteArray numberedBytes(qsizetype size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i / 251 + i * 7 + seed) & 0xff);
    return bytes;
}

// Whether the system has seen a socket's connection end: a Qt socket that
// reads nothing never notices.
bool hasSystemSeenTheEnd(const QAbstractSocket &socket)
{
    pollfd watched {int(socket.socketDescriptor()), POLLRDHUP, 0};
    return poll(&watched, 1, 0) == 1;
}

QString debugText(const QSslError &error)
{
    QString text;
    QDebug(&text) << error;
    return text.trimmed();
}

class TlsServerSocketTest : public LogCapturingTest
{
protected:
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        m_listener = std::make_unique<TcpListener>(HostPort("127.0.0.1", 0),
                                                   m_certificate.certificate(),
                                                   m_certificate.key(), nullptr);
        QObject::connect(m_listener.get(), &TcpListener::newConnection, m_listener.get(),
                         [this](QTcpSocket *socket) {
                             m_accepted.emplace_back(socket);
                             if (m_onAccepted)
                                 m_onAccepted(socket);
                         });
    }

    void TearDown() override
    {
        for (const QPointer<QTcpSocket> &socket : m_accepted) {
            if (socket && socket->thread() == QThread::currentThread())
                delete socket;
        }
        LogCapturingTest::TearDown();
    }

    QSslSocket *connectClient(QSsl::SslProtocol protocol = QSsl::SecureProtocols)
    {
        m_client.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_client.setProtocol(protocol);
        m_client.connectToHostEncrypted("127.0.0.1", m_listener->serverPort());
        return &m_client;
    }

    TlsServerSocket *accepted()
    {
        if (!waitUntil([this] { return !m_accepted.empty(); }))
            return nullptr;
        return qobject_cast<TlsServerSocket *>(m_accepted.front().data());
    }

    // The server end of an encrypted connection from m_client.
    TlsServerSocket *encryptedPair(QSsl::SslProtocol protocol = QSsl::SecureProtocols)
    {
        connectClient(protocol);
        TlsServerSocket *socket = accepted();
        if (!socket
            || !waitUntil([this, socket] { return m_client.isEncrypted() && socket->isEncrypted(); }))
            return nullptr;
        return socket;
    }

    // What the client receives, collected as it arrives.
    QByteArray *collectClientInput()
    {
        QObject::connect(&m_client, &QIODevice::readyRead, &m_client,
                         [this] { m_clientInput += m_client.readAll(); });
        return &m_clientInput;
    }

    // The server end of a connection whose client reads nothing, with far
    // more written to it than the system's buffers of both ends hold, part
    // of it taken by the system.
    TlsServerSocket *encryptedPairWithUnsendableBytes()
    {
        TlsServerSocket *socket = encryptedPair();
        if (!socket)
            return nullptr;
        m_client.setReadBufferSize(16 * 1024);
        constexpr qsizetype size = 32 * 1024 * 1024;
        socket->write(numberedBytes(size, 8));
        if (!waitUntil([socket] { return socket->bytesToWrite() < size; }))
            return nullptr;
        return socket;
    }

    // Both ends' disconnected signals, counted from now on.
    void watchDisconnects(TlsServerSocket *socket)
    {
        QObject::connect(&m_client, &QAbstractSocket::disconnected, &m_client,
                         [this] { m_isClientDisconnected = true; });
        QObject::connect(socket, &QAbstractSocket::disconnected, socket,
                         [this] { ++m_serverDisconnectedCount; });
    }

    // The client of an encrypted pair becomes a slow reader: its system
    // takes little ahead of it, and it takes no more than a small buffer
    // until readSlowlyUntil or readToTheEnd. Whether the server's closing
    // alert came is told by Qt only in the text of the error that follows
    // it.
    void makeClientASlowReader()
    {
        m_client.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 64 * 1024);
        m_client.setReadBufferSize(16 * 1024);
        QObject::connect(&m_client, &QAbstractSocket::errorOccurred, &m_client, [this] {
            if (m_client.errorString() == QLatin1String("The TLS/SSL connection has been closed"))
                m_hasClientReadTheClosingAlert = true;
        });
    }

    // A small buffer's worth at a time, as the event loop turns.
    bool readSlowlyUntil(const std::function<bool()> &condition)
    {
        return waitUntil([&] {
            m_clientInput += m_client.readAll();
            return condition();
        });
    }

    // Takes the rest at full speed, until the server's end.
    bool readToTheEnd()
    {
        m_client.setReadBufferSize(0);
        const bool hasEnded = waitUntil([this] {
            m_clientInput += m_client.readAll();
            return m_isClientDisconnected;
        });
        m_clientInput += m_client.readAll();
        return hasEnded;
    }

    const SslCertificate m_certificate = TestCertificateAuthority().issueForLoopback();
    std::unique_ptr<TcpListener> m_listener;
    std::vector<QPointer<QTcpSocket>> m_accepted;
    std::function<void(QTcpSocket *)> m_onAccepted;
    QSslSocket m_client;
    QByteArray m_clientInput;
    bool m_isClientDisconnected = false;
    bool m_hasClientReadTheClosingAlert = false;
    int m_serverDisconnectedCount = 0;
};

class TlsServerSocketProtocolTest : public TlsServerSocketTest,
                                    public ::testing::WithParamInterface<QSsl::SslProtocol>
{
};

TEST_P(TlsServerSocketProtocolTest, HandshakesAndCarriesLinesBothWays)
{
    TlsServerSocket *socket = encryptedPair(GetParam());
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(socket->parent(), nullptr);
    EXPECT_EQ(socket->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(m_client.sessionProtocol(), GetParam());
    EXPECT_EQ(m_client.peerCertificate(), m_certificate.certificate());
    EXPECT_EQ(socket->peerAddress(), m_client.localAddress());
    EXPECT_EQ(socket->peerPort(), m_client.localPort());
    EXPECT_EQ(socket->localPort(), m_listener->serverPort());

    m_client.write("hello from the client\n");
    ASSERT_TRUE(waitUntil([socket] { return socket->canReadLine(); }));
    EXPECT_EQ(socket->readLine(), "hello from the client\n");
    socket->write("hello from the server\n");
    ASSERT_TRUE(waitUntil([this] { return m_client.canReadLine(); }));
    EXPECT_EQ(m_client.readLine(), "hello from the server\n");
    EXPECT_EQ(criticalCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Protocols, TlsServerSocketProtocolTest,
                         ::testing::Values(QSsl::TlsV1_2, QSsl::TlsV1_3));

TEST_F(TlsServerSocketTest, CarriesSeveralMegabytesBothWaysInOrder)
{
    TlsServerSocket *socket = encryptedPair();
    ASSERT_NE(socket, nullptr);
    constexpr qsizetype size = 8 * 1024 * 1024;
    const QByteArray upstream = numberedBytes(size, 1);
    const QByteArray downstream = numberedBytes(size, 2);

    QByteArray received;
    QObject::connect(socket, &QIODevice::readyRead, socket,
                     [socket, &received] { received += socket->readAll(); });
    m_client.write(upstream);
    ASSERT_TRUE(waitUntil([&] { return received.size() >= size; }));
    EXPECT_TRUE(received == upstream);

    qint64 reportedWritten = 0;
    QObject::connect(socket, &QIODevice::bytesWritten, socket,
                     [&reportedWritten](qint64 written) { reportedWritten += written; });
    const QByteArray *clientInput = collectClientInput();
    ASSERT_EQ(socket->write(downstream), size);
    // Nothing goes out before the event loop runs: all of it is unsent.
    EXPECT_EQ(socket->bytesToWrite(), size);
    ASSERT_TRUE(waitUntil([&] { return clientInput->size() >= size && reportedWritten >= size; }));
    EXPECT_TRUE(*clientInput == downstream);
    EXPECT_EQ(reportedWritten, size);
    EXPECT_EQ(socket->bytesToWrite(), 0);
}

// The protocol sniffer peeks at the first bytes; the owner it hands the
// socket to reads them again, then whatever follows.
TEST_F(TlsServerSocketTest, PeekedBytesAreReadAgain)
{
    TlsServerSocket *socket = encryptedPair();
    ASSERT_NE(socket, nullptr);
    const QByteArray requestLine = "GET /index.html HTTP/1.1\r\n";
    m_client.write(requestLine);
    ASSERT_TRUE(waitUntil([&] { return socket->bytesAvailable() >= requestLine.size(); }));

    EXPECT_EQ(socket->peek(8), "GET /ind");
    EXPECT_EQ(socket->bytesAvailable(), requestLine.size());
    EXPECT_TRUE(socket->canReadLine());
    EXPECT_EQ(socket->readLine(), requestLine);
    EXPECT_EQ(socket->bytesAvailable(), 0);

    // After the emptied peek buffer is dropped, reading goes on.
    m_client.write("Host: a\r\n\r\nbody");
    ASSERT_TRUE(waitUntil([socket] { return socket->bytesAvailable() >= 15; }));
    EXPECT_EQ(socket->peek(4), "Host");
    EXPECT_EQ(socket->skip(6), 6);
    EXPECT_EQ(socket->readLine(), "a\r\n");
    EXPECT_EQ(socket->readAll(), "\r\nbody");
}

struct BrokenPeer
{
    const char *name;
    // Sends what the peer sends to the port, then goes or stays.
    std::function<void(QTcpSocket *raw, QSslSocket *client, quint16 port)> act;
    QAbstractSocket::SocketError expectedError;
    // What the server can still read once the peer is gone.
    QByteArray expectedInput;
};

void PrintTo(const BrokenPeer &peer, std::ostream *out)
{
    *out << peer.name;
}

class TlsServerSocketBrokenPeerTest : public TlsServerSocketTest,
                                      public ::testing::WithParamInterface<BrokenPeer>
{
};

TEST_P(TlsServerSocketBrokenPeerTest, EndsTheConnectionWithTheError)
{
    QList<QAbstractSocket::SocketError> errors;
    int disconnectedCount = 0;
    QByteArray input;
    QPointer<QTcpSocket> watched;
    bool isTlsServerSocket = false;
    m_onAccepted = [&](QTcpSocket *socket) {
        watched = socket;
        isTlsServerSocket = qobject_cast<TlsServerSocket *>(socket) != nullptr;
        QObject::connect(socket, &QAbstractSocket::errorOccurred, socket,
                         [&errors](QAbstractSocket::SocketError error) { errors.append(error); });
        QObject::connect(socket, &QIODevice::readyRead, socket,
                         [socket, &input] { input += socket->readAll(); });
        QObject::connect(socket, &QAbstractSocket::disconnected, socket, [&, socket] {
            ++disconnectedCount;
            input += socket->readAll();
            socket->deleteLater();
        });
    };
    QTcpSocket raw;
    GetParam().act(&raw, &m_client, m_listener->serverPort());

    ASSERT_TRUE(waitUntil([&] { return disconnectedCount > 0; }));
    EXPECT_TRUE(isTlsServerSocket);
    EXPECT_EQ(errors, QList<QAbstractSocket::SocketError> {GetParam().expectedError});
    EXPECT_EQ(input, GetParam().expectedInput);
    // The deferred deletion runs while nothing is left to happen to it.
    ASSERT_TRUE(waitUntil([&] { return watched.isNull(); }));
    EXPECT_EQ(disconnectedCount, 1);
    EXPECT_EQ(criticalCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
        Peers, TlsServerSocketBrokenPeerTest,
        ::testing::Values(
                BrokenPeer {"GarbageInsteadOfClientHello",
                            [](QTcpSocket *raw, QSslSocket *, quint16 port) {
                                raw->connectToHost("127.0.0.1", port);
                                raw->write("GET / HTTP/1.1\r\nHost: plain text\r\n\r\n");
                            },
                            QAbstractSocket::SslHandshakeFailedError, {}},
                BrokenPeer {"ClosesInTheMiddleOfTheClientHello",
                            [](QTcpSocket *raw, QSslSocket *, quint16 port) {
                                raw->connectToHost("127.0.0.1", port);
                                raw->write(QByteArray::fromHex("160301020001"));
                                raw->disconnectFromHost();
                            },
                            QAbstractSocket::RemoteHostClosedError, {}},
                BrokenPeer {"ClosesInTheMiddleOfATransfer",
                            [](QTcpSocket *, QSslSocket *client, quint16 port) {
                                client->setPeerVerifyMode(QSslSocket::VerifyNone);
                                client->connectToHostEncrypted("127.0.0.1", port);
                                QObject::connect(client, &QSslSocket::encrypted, client, [client] {
                                    client->write("the last words");
                                    client->flush();
                                    client->abort();
                                });
                            },
                            QAbstractSocket::RemoteHostClosedError, "the last words"}),
        [](const ::testing::TestParamInfo<BrokenPeer> &info) { return info.param.name; });

// A peer's time is counted from its handshake: a connection that never
// completed one has no such time, and the time does not move afterwards.
TEST_F(TlsServerSocketTest, TellsWhenTheHandshakeCompleted)
{
    ManualClock clock;
    clock.advance(5000);
    QTcpSocket plainClient;
    plainClient.connectToHost(QHostAddress::LocalHost, m_listener->serverPort());
    TlsServerSocket *withoutHandshake = accepted();
    ASSERT_NE(withoutHandshake, nullptr);
    const qint64 handshakeMillis = clock.monotonicMillis();
    connectClient();
    ASSERT_TRUE(waitUntil([this] { return m_accepted.size() == 2 && m_client.isEncrypted(); }));
    auto *socket = qobject_cast<TlsServerSocket *>(m_accepted.back().data());
    ASSERT_NE(socket, nullptr);
    ASSERT_TRUE(waitUntil([socket] { return socket->isEncrypted(); }));
    clock.advance(1000);
    m_client.write("after the handshake\n");
    ASSERT_TRUE(waitUntil([socket] { return socket->canReadLine(); }));

    EXPECT_EQ(socket->encryptedAtMillis(), handshakeMillis);
    EXPECT_FALSE(withoutHandshake->isEncrypted());
    EXPECT_EQ(withoutHandshake->encryptedAtMillis(), -1);
}

TEST_F(TlsServerSocketTest, StopsReadingAtTheReadBufferSize)
{
    TlsServerSocket *socket = encryptedPair();
    ASSERT_NE(socket, nullptr);
    constexpr qint64 limit = 64 * 1024;
    socket->setReadBufferSize(limit);
    // Far more than the system's buffers of both ends hold.
    const QByteArray sent = numberedBytes(32 * 1024 * 1024, 3);
    m_client.write(sent);

    ASSERT_TRUE(waitUntil([socket] { return socket->bytesAvailable() >= limit; }));
    for (int turn = 0; turn < 200; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(socket->bytesAvailable(), limit);

    // Reading makes room, and the rest comes without a byte lost.
    QByteArray received;
    qint64 mostAvailable = 0;
    const auto drain = [&] {
        mostAvailable = qMax(mostAvailable, socket->bytesAvailable());
        received += socket->read(1000);
        received += socket->readAll();
    };
    QObject::connect(socket, &QIODevice::readyRead, socket, drain);
    drain();
    ASSERT_TRUE(waitUntil([&] { return received.size() >= sent.size(); }, 60000));
    EXPECT_LE(mostAvailable, limit);
    EXPECT_TRUE(received == sent);
    // Caught up, it keeps no timer of its pause, as no idle connection does.
    EXPECT_TRUE(waitUntil([socket] { return socket->findChildren<GreenTimer *>().isEmpty(); }));
}

TEST_F(TlsServerSocketTest, DisconnectFromHostSendsPendingBytesFirst)
{
    TlsServerSocket *socket = encryptedPair();
    ASSERT_NE(socket, nullptr);
    const QByteArray *clientInput = collectClientInput();
    watchDisconnects(socket);
    const QByteArray sent = numberedBytes(4 * 1024 * 1024, 4);

    socket->write(sent);
    socket->disconnectFromHost();
    EXPECT_EQ(socket->state(), QAbstractSocket::ClosingState);
    ASSERT_TRUE(waitUntil([&] { return m_isClientDisconnected; }));
    EXPECT_TRUE(*clientInput == sent);
    EXPECT_EQ(m_serverDisconnectedCount, 1);
    EXPECT_EQ(socket->state(), QAbstractSocket::UnconnectedState);
}

// The server deletes a connection right after the answer to a logout; the
// answer must still arrive, as it did from a QSslSocket after flush().
TEST_F(TlsServerSocketTest, DeletionRightAfterAWriteStillSendsIt)
{
    TlsServerSocket *socket = encryptedPair();
    ASSERT_NE(socket, nullptr);
    const QByteArray *clientInput = collectClientInput();
    const QByteArray sent = numberedBytes(16 * 1024, 6);

    socket->write(sent);
    delete socket;
    ASSERT_TRUE(waitUntil([&] { return clientInput->size() >= sent.size(); }));
    EXPECT_TRUE(*clientInput == sent);
}

TEST_F(TlsServerSocketTest, AbortDropsPendingBytes)
{
    TlsServerSocket *socket = encryptedPair();
    ASSERT_NE(socket, nullptr);
    const QByteArray *clientInput = collectClientInput();
    watchDisconnects(socket);

    socket->write(numberedBytes(1024 * 1024, 5));
    socket->abort();
    EXPECT_EQ(socket->state(), QAbstractSocket::UnconnectedState);
    EXPECT_EQ(m_serverDisconnectedCount, 1);
    EXPECT_EQ(socket->bytesToWrite(), 0);
    ASSERT_TRUE(waitUntil([&] { return m_isClientDisconnected; }));
    EXPECT_TRUE(clientInput->isEmpty());
}

// A WebSocket closes its socket gracefully, once; its owner's later abort()
// reaches the socket, abort() not being virtual, as a close() of a device
// already closed.
TEST_F(TlsServerSocketTest, AbortEndsAGracefulCloseThatWaitsForThePeer)
{
    TlsServerSocket *socket = encryptedPairWithUnsendableBytes();
    ASSERT_NE(socket, nullptr);
    watchDisconnects(socket);
    socket->close();
    ASSERT_EQ(socket->state(), QAbstractSocket::ClosingState);

    socket->abort();
    EXPECT_EQ(socket->state(), QAbstractSocket::UnconnectedState);
    EXPECT_EQ(m_serverDisconnectedCount, 1);
    EXPECT_EQ(socket->socketDescriptor(), -1);
    EXPECT_EQ(socket->bytesToWrite(), 0);
    // What the system held is dropped too: the client, which reads none of
    // it, would otherwise never see the connection end.
    ASSERT_TRUE(waitUntil([this] { return hasSystemSeenTheEnd(m_client); }));
    EXPECT_EQ(m_serverDisconnectedCount, 1);
}

struct StuckClose
{
    const char *name;
    // Set by the owner; none: the default.
    std::optional<qint64> closingTimeoutMillis;
    // close() on the open device, or else disconnectFromHost().
    bool closesTheDevice;
};

void PrintTo(const StuckClose &close, std::ostream *out)
{
    *out << close.name;
}

class TlsServerSocketStuckCloseTest : public TlsServerSocketTest,
                                      public ::testing::WithParamInterface<StuckClose>
{
};

TEST_P(TlsServerSocketStuckCloseTest, IsAbortedAtTheClosingTimeout)
{
    const qint64 timeout
        = GetParam().closingTimeoutMillis.value_or(WriteStallWatch::defaultTimeoutMillis);
    ManualClock clock;
    TlsServerSocket *socket = encryptedPairWithUnsendableBytes();
    ASSERT_NE(socket, nullptr);
    watchDisconnects(socket);
    if (GetParam().closingTimeoutMillis)
        socket->setClosingTimeout(timeout);
    if (GetParam().closesTheDevice)
        socket->close();
    else
        socket->disconnectFromHost();

    clock.advance(timeout - GreenTimerContext::kTickMillis);
    GreenTimerContext::instance()->onTick();
    EXPECT_EQ(socket->state(), QAbstractSocket::ClosingState);
    clock.advance(GreenTimerContext::kTickMillis);
    ASSERT_TRUE(waitUntil([&] { return m_serverDisconnectedCount > 0; }));
    EXPECT_EQ(socket->state(), QAbstractSocket::UnconnectedState);
    EXPECT_EQ(socket->socketDescriptor(), -1);
    ASSERT_TRUE(waitUntil([this] { return hasSystemSeenTheEnd(m_client); }));
    EXPECT_EQ(m_serverDisconnectedCount, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Closes, TlsServerSocketStuckCloseTest,
    ::testing::Values(StuckClose {"DisconnectFromHostWithTheDefault", std::nullopt, false},
                      StuckClose {"CloseWithTheOwnersTimeout", 5000, true}),
    [](const ::testing::TestParamInfo<StuckClose> &info) { return info.param.name; });

// A client that sends its request whole before it reads, as browsers send an
// upload, is still sending when its answer comes: closed with those bytes
// unread, the connection would be reset, and the reset may destroy the
// answer before the client has read it. A close that lingers lets the answer
// arrive whole, and ends as soon as the client leaves.
TEST_F(TlsServerSocketTest, LingeringCloseDeliversTheAnswerToAPeerStillSending)
{
    ManualClock clock;
    TlsServerSocket *socket = encryptedPair();
    ASSERT_NE(socket, nullptr);
    const QByteArray *clientInput = collectClientInput();
    watchDisconnects(socket);
    socket->setReadBufferSize(16 * 1024);
    m_client.write(numberedBytes(16 * 1024 * 1024, 11));
    ASSERT_TRUE(waitUntil([socket] { return socket->bytesAvailable() >= 16 * 1024; }));

    const QByteArray answer = numberedBytes(256 * 1024, 12);
    socket->setLingering({5000, 30000});
    socket->write(answer);
    socket->close();
    ASSERT_TRUE(waitUntil([this] { return m_isClientDisconnected; }));
    EXPECT_TRUE(*clientInput == answer) << clientInput->size() << " bytes";
    ASSERT_TRUE(waitUntil([this] { return m_serverDisconnectedCount > 0; }));
    EXPECT_EQ(m_serverDisconnectedCount, 1);
    EXPECT_EQ(socket->socketDescriptor(), -1);
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, "The lingering connection"), 0);
}

// What a peer does once the server has closed its connection, lingering,
// from the close on, once a second of the clock; and when it is let go.
struct LingeringPeer
{
    const char *name;
    std::function<void(test_support::BarePeer &peer, TlsServerSocket *socket)> eachSecond;
    // Counted from the close.
    qint64 letGoAfterMillis;
    // The start of the line that tells of it; none when it is let go before
    // a bound.
    const char *logged;
    // The owner closes from inside the signal that tells that its last
    // bytes have reached the system, rather than after writing them.
    bool isClosedFromTheLastBytesWritten = false;
};

void PrintTo(const LingeringPeer &peer, std::ostream *out)
{
    *out << peer.name;
}

class TlsServerSocketLingeringTest : public TlsServerSocketTest,
                                     public ::testing::WithParamInterface<LingeringPeer>
{
};

TEST_P(TlsServerSocketLingeringTest, LetsThePeerGoWhenItClosesOrAtABound)
{
    // Each run in a window of the lingering log of its own.
    static qint64 runs = 0;
    ManualClock clock(1'700'000'000'000, (qint64(1) << 50) + ++runs * 10 * LingeringDeadline::windowMillis);
    TlsServerSocket *socket = encryptedPair();
    ASSERT_NE(socket, nullptr);
    test_support::BarePeer peer(m_client);
    ASSERT_TRUE(peer.isValid());
    watchDisconnects(socket);
    socket->setLingering({5000, 30000});
    if (GetParam().isClosedFromTheLastBytesWritten) {
        QObject::connect(socket, &QIODevice::bytesWritten, socket, [socket] {
            if (socket->bytesToWrite() == 0)
                socket->close();
        });
    }
    socket->write(numberedBytes(4096, 13));
    if (!GetParam().isClosedFromTheLastBytesWritten)
        socket->close();
    // The end reaches the peer: the server lingers.
    ASSERT_TRUE(waitUntil([&] { return peer.hasTheServerShutItsSending(); }));
    const int serverEnd = int(socket->socketDescriptor());

    for (qint64 passed = 0;; passed += 1000) {
        GetParam().eachSecond(peer, socket);
        if (passed == GetParam().letGoAfterMillis)
            break;
        // What the peer sent is dropped before the clock moves on.
        ASSERT_TRUE(waitUntil([&] { return test_support::unreadBytesOf(serverEnd) == 0; }))
                << passed;
        GreenTimerContext::instance()->onTick();
        ASSERT_EQ(socket->state(), QAbstractSocket::ClosingState) << passed << " ms";
        clock.advance(1000);
        GreenTimerContext::instance()->onTick();
    }
    ASSERT_TRUE(waitUntil([this] { return m_serverDisconnectedCount > 0; }));
    EXPECT_EQ(socket->state(), QAbstractSocket::UnconnectedState);
    EXPECT_EQ(socket->socketDescriptor(), -1);
    // Nothing of the lingering is left to fire later.
    clock.advance(60000);
    GreenTimerContext::instance()->onTick();
    test_support::runEventLoopFor(100);
    EXPECT_EQ(m_serverDisconnectedCount, 1);
    const int loggedCount = logs().countStartingWith(QtInfoMsg, "The lingering connection");
    EXPECT_EQ(loggedCount, GetParam().logged ? 1 : 0);
    if (GetParam().logged) {
        EXPECT_EQ(logs().countStartingWith(QtInfoMsg, GetParam().logged), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Peers, TlsServerSocketLingeringTest,
    ::testing::Values(
        LingeringPeer {"ClosesOnceItHasReadTheAnswer",
                       [](test_support::BarePeer &peer, TlsServerSocket *) {
                           ASSERT_TRUE(waitUntil([&peer] { return peer.hasReadToTheEnd(); }));
                           peer.shutSending();
                       },
                       0, nullptr},
        LingeringPeer {"StaysSilent", [](test_support::BarePeer &, TlsServerSocket *) {}, 5000,
                       "The lingering connection from 127.0.0.1 is closed: its peer sent nothing "
                       "for 5000 ms and did not close ("},
        LingeringPeer {"KeepsSending",
                       [](test_support::BarePeer &peer, TlsServerSocket *) {
                           const QByteArray bytes = numberedBytes(64 * 1024, 14);
                           ASSERT_EQ(peer.send(bytes), bytes.size());
                       },
                       30000,
                       "The lingering connection from 127.0.0.1 is cut off: its peer was still "
                       "sending 30000 ms after the close, "},
        LingeringPeer {"IsAbortedByTheOwner",
                       [](test_support::BarePeer &, TlsServerSocket *socket) { socket->abort(); },
                       0, nullptr},
        LingeringPeer {"StaysSilentAfterACloseFromTheLastBytesWritten",
                       [](test_support::BarePeer &, TlsServerSocket *) {}, 5000,
                       "The lingering connection from 127.0.0.1 is closed: its peer sent nothing "
                       "for 5000 ms and did not close (",
                       true}),
    [](const ::testing::TestParamInfo<LingeringPeer> &info) { return info.param.name; });

// A reader that takes its answer slowly, through a small receive buffer,
// is still reading long after the server has closed: the server's system
// holds megabytes of the answer when the close starts to linger, and still
// when a lingering bound lets the connection go. The bound ends the
// reading and dropping, never the delivery: the peer reads all of the
// answer, then the closing alert and the end.
struct SlowReader
{
    const char *name;
    // Each second of the clock from the shut on, the last one before the
    // bound included.
    std::function<void(QSslSocket *client, int serverEnd, bool isLastSecond)> eachSecond;
    // Counted from the shut.
    qint64 boundMillis;
    const char *logged;
};

void PrintTo(const SlowReader &reader, std::ostream *out)
{
    *out << reader.name;
}

class TlsServerSocketSlowReaderTest : public TlsServerSocketTest,
                                      public ::testing::WithParamInterface<SlowReader>
{
};

TEST_P(TlsServerSocketSlowReaderTest, ReadsTheWholeAnswerThenTheClosingAlertAndTheEnd)
{
    static qint64 runs = 0;
    ManualClock clock(1'700'000'000'000,
                      (qint64(1) << 51) + ++runs * 10 * LingeringDeadline::windowMillis);
    TlsServerSocket *socket = encryptedPair();
    ASSERT_NE(socket, nullptr);
    watchDisconnects(socket);
    makeClientASlowReader();
    const QByteArray answer = numberedBytes(6 * 1024 * 1024, 21);
    socket->setLingering({5000, 30000});
    socket->write(answer);
    socket->close();
    const int serverEnd = int(socket->socketDescriptor());

    ASSERT_TRUE(readSlowlyUntil([&] { return test_support::hasShutItsSending(serverEnd); }));
    const qint64 heldAtTheShut = test_support::unsentBytesOf(serverEnd);
    EXPECT_GE(heldAtTheShut, 1024 * 1024) << m_clientInput.size() << " bytes read before";
    for (qint64 passed = 0; passed < GetParam().boundMillis; passed += 1000) {
        ASSERT_EQ(socket->state(), QAbstractSocket::ClosingState) << passed << " ms";
        GetParam().eachSecond(&m_client, serverEnd, passed + 1000 == GetParam().boundMillis);
        clock.advance(1000);
        GreenTimerContext::instance()->onTick();
    }
    ASSERT_TRUE(waitUntil([this] { return m_serverDisconnectedCount > 0; }));
    EXPECT_EQ(socket->socketDescriptor(), -1);
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, GetParam().logged), 1);

    ASSERT_TRUE(readToTheEnd());
    EXPECT_EQ(m_clientInput.size(), answer.size())
            << heldAtTheShut << " bytes held by the system at the shut";
    EXPECT_TRUE(m_clientInput == answer);
    EXPECT_TRUE(m_hasClientReadTheClosingAlert);
    EXPECT_EQ(m_serverDisconnectedCount, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, TlsServerSocketSlowReaderTest,
    ::testing::Values(
        SlowReader {"SendsNothing", [](QSslSocket *, int, bool) {}, 5000,
                    "The lingering connection from 127.0.0.1 is closed: its peer sent nothing "
                    "for 5000 ms and did not close ("},
        // Its last bytes still wait unread when the bound comes: a close
        // with them there would be a reset as well.
        SlowReader {"SendsUntilTheTotalBound",
                    [](QSslSocket *client, int serverEnd, bool isLastSecond) {
                        client->write(numberedBytes(100, 22));
                        client->flush();
                        pollfd arrival {serverEnd, POLLIN, 0};
                        ASSERT_EQ(::poll(&arrival, 1, 20000), 1);
                        if (!isLastSecond) {
                            ASSERT_TRUE(waitUntil([serverEnd] {
                                return test_support::unreadBytesOf(serverEnd) == 0;
                            }));
                        }
                    },
                    30000,
                    "The lingering connection from 127.0.0.1 is cut off: its peer was still "
                    "sending 30000 ms after the close, "}),
    [](const ::testing::TestParamInfo<SlowReader> &info) { return info.param.name; });

// When the system's send buffer is full, the closing alert may not go at
// once, or go in part: the close waits for room, lingering or not, so that
// a reader sees the alert and the end rather than an end without it or in
// a record. A send buffer kept small is full right after the last record
// of some of these answers, whichever they are on a given system.
TEST_F(TlsServerSocketTest, ClosingAlertLeavesWholeFromAFullSendBuffer)
{
    for (const bool lingers : {false, true}) {
        for (qsizetype size = 100000; size < 124000; size += 977) {
            SCOPED_TRACE(std::string(lingers ? "lingering, " : "") + std::to_string(size)
                         + " bytes");
            m_accepted.clear();
            m_client.abort();
            m_clientInput.clear();
            m_isClientDisconnected = false;
            m_hasClientReadTheClosingAlert = false;
            TlsServerSocket *socket = encryptedPair();
            ASSERT_NE(socket, nullptr);
            const std::unique_ptr<TlsServerSocket> owned(socket);
            // The last round's watches of the client go.
            QObject::disconnect(&m_client, nullptr, &m_client, nullptr);
            watchDisconnects(socket);
            makeClientASlowReader();
            socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 4096);
            if (lingers)
                socket->setLingering({5000, 30000});
            const QByteArray answer = numberedBytes(size, 23);
            socket->write(answer);
            socket->close();

            ASSERT_TRUE(readSlowlyUntil([this] { return m_isClientDisconnected; }));
            m_clientInput += m_client.readAll();
            EXPECT_TRUE(m_clientInput == answer) << m_clientInput.size() << " bytes";
            EXPECT_TRUE(m_hasClientReadTheClosingAlert);
            EXPECT_TRUE(waitUntil([this] { return m_serverDisconnectedCount > 0; }));
            m_serverDisconnectedCount = 0;
        }
    }
}

struct LeavingPeer
{
    const char *name;
    std::function<void(QSslSocket *client)> leave;
};

void PrintTo(const LeavingPeer &peer, std::ostream *out)
{
    *out << peer.name;
}

class TlsServerSocketLeavingPeerTest : public TlsServerSocketTest,
                                       public ::testing::WithParamInterface<LeavingPeer>
{
};

// While its reader holds back, the socket reads nothing that would tell it
// the peer has gone; what the connection holds would stay drawn until some
// owner's deadline.
TEST_P(TlsServerSocketLeavingPeerTest, PausedReaderSeesItsPeerLeave)
{
    ManualClock clock;
    TlsServerSocket *socket = encryptedPair();
    ASSERT_NE(socket, nullptr);
    QList<QAbstractSocket::SocketError> errors;
    QObject::connect(socket, &QAbstractSocket::errorOccurred, socket,
                     [&errors](QAbstractSocket::SocketError error) { errors.append(error); });
    watchDisconnects(socket);
    constexpr qint64 limit = 4 * 1024;
    socket->setReadBufferSize(limit);
    // All of it reaches the server's system, so that nothing holds back
    // the client's leaving.
    m_client.write(numberedBytes(8 * limit, 9));
    ASSERT_TRUE(waitUntil([&] {
        return socket->bytesAvailable() >= limit && m_client.bytesToWrite() == 0
            && m_client.encryptedBytesToWrite() == 0;
    }));

    GetParam().leave(&m_client);
    ASSERT_TRUE(
        waitUntil([this] { return m_client.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(socket->state(), QAbstractSocket::ConnectedState);
    clock.advance(TlsServerSocket::pausedPeerCheckMillis);
    ASSERT_TRUE(waitUntil([&] { return m_serverDisconnectedCount > 0; }));
    EXPECT_EQ(errors, QList<QAbstractSocket::SocketError> {QAbstractSocket::RemoteHostClosedError});
    EXPECT_EQ(socket->bytesAvailable(), 0);
    EXPECT_EQ(m_serverDisconnectedCount, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Peers, TlsServerSocketLeavingPeerTest,
    ::testing::Values(LeavingPeer {"ClosesGracefully",
                                   [](QSslSocket *client) {
                                       client->disconnectFromHost();
                                   }},
                      LeavingPeer {"Resets",
                                   [](QSslSocket *client) {
                                       const linger reset {1, 0};
                                       setsockopt(int(client->socketDescriptor()), SOL_SOCKET,
                                                  SO_LINGER, &reset, sizeof reset);
                                       client->abort();
                                   }}),
    [](const ::testing::TestParamInfo<LeavingPeer> &info) { return info.param.name; });

// The server hands a socket to a worker thread once the protocol is known;
// a socket moved while its handshake runs works as well.
class TlsServerSocketThreadTest : public TlsServerSocketTest,
                                  public ::testing::WithParamInterface<bool>
{
};

TEST_P(TlsServerSocketThreadTest, WorksOnTheThreadItWasMovedTo)
{
    const bool isMovedDuringHandshake = GetParam();
    QThread thread;
    thread.start();
    // An echo, on whichever thread the socket is.
    const auto moveToWorker = [&thread](QTcpSocket *socket) {
        QObject::connect(socket, &QIODevice::readyRead, socket,
                         [socket] { socket->write(socket->readAll()); });
        socket->moveToThread(&thread);
    };
    if (isMovedDuringHandshake)
        m_onAccepted = moveToWorker;
    QPointer<TlsServerSocket> socket = isMovedDuringHandshake ? (connectClient(), accepted())
                                                             : encryptedPair();
    ASSERT_NE(socket, nullptr);
    if (!isMovedDuringHandshake)
        moveToWorker(socket);

    ASSERT_TRUE(waitUntil([this] { return m_client.isEncrypted(); }));
    const QByteArray *clientInput = collectClientInput();
    const QByteArray sent = numberedBytes(2 * 1024 * 1024, 6);
    m_client.write(sent);
    ASSERT_TRUE(waitUntil([&] { return clientInput->size() >= sent.size(); }));
    EXPECT_TRUE(*clientInput == sent);

    TlsServerSocket *moved = socket;
    QMetaObject::invokeMethod(moved, [moved] { delete moved; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    EXPECT_EQ(criticalCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Moments, TlsServerSocketThreadTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "DuringTheHandshake" : "AfterTheHandshake";
                         });

// A move re-enables the socket's read notifier on the new thread by a call
// queued behind what was queued for the socket before the move. A socket
// that ends first has closed its descriptor, whose number another
// connection may hold by then: its notifier must stay off, not be watched
// again on that number (readiness of another connection delivered here, or
// that connection's own notifier refused).
struct EndBeforeTheMove
{
    const char *name;
    // Queues for the socket, on its thread, what ends it.
    std::function<void(QSslSocket &client, TlsServerSocket *socket)> queueTheEnd;
};

void PrintTo(const EndBeforeTheMove &end, std::ostream *out)
{
    *out << end.name;
}

class TlsServerSocketEndAfterTheMoveTest : public TlsServerSocketTest,
                                           public ::testing::WithParamInterface<EndBeforeTheMove>
{
};

TEST_P(TlsServerSocketEndAfterTheMoveTest, LeavesNoNotifierOn)
{
    QThread thread;
    // As the socket worker threads have.
    thread.setEventDispatcher(EpollEventDispatcher::create());
    thread.start();
    TlsServerSocket *socket = encryptedPair();
    ASSERT_NE(socket, nullptr);
    GetParam().queueTheEnd(m_client, socket);
    socket->moveToThread(&thread);
    QList<QSocketNotifier *> notifiersOn;
    QAbstractSocket::SocketState state = QAbstractSocket::ConnectedState;
    // Behind the re-enabling, ahead of the deferred deletion of the
    // notifiers the end dropped.
    QMetaObject::invokeMethod(
            socket,
            [&] {
                state = socket->state();
                for (QSocketNotifier *notifier : socket->findChildren<QSocketNotifier *>()) {
                    if (notifier->isEnabled())
                        notifiersOn.append(notifier);
                }
            },
            Qt::BlockingQueuedConnection);
    EXPECT_EQ(state, QAbstractSocket::UnconnectedState);
    EXPECT_TRUE(notifiersOn.isEmpty());
    QMetaObject::invokeMethod(socket, [socket] { delete socket; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, QStringLiteral("EpollEventDispatcher")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TlsServerSocketEndAfterTheMoveTest,
    ::testing::Values(EndBeforeTheMove {"Aborted",
                                        [](QSslSocket &, TlsServerSocket *socket) {
                                            QMetaObject::invokeMethod(
                                                    socket, [socket] { socket->abort(); },
                                                    Qt::QueuedConnection);
                                        }},
                      // An answer written as the peer resets: the write
                      // finds it gone. The event loop must not run before
                      // the move, or the reset would end the socket here.
                      EndBeforeTheMove {"WriteMeetsAReset",
                                        [](QSslSocket &client, TlsServerSocket *socket) {
                                            const linger reset {1, 0};
                                            setsockopt(int(client.socketDescriptor()),
                                                       SOL_SOCKET, SO_LINGER, &reset,
                                                       sizeof reset);
                                            client.abort();
                                            socket->write("too late");
                                        }}),
    [](const ::testing::TestParamInfo<EndBeforeTheMove> &info) { return info.param.name; });

// Connections on one thread read and write through what they share there;
// bytes of one must never reach another, whether their handshakes and
// transfers interleave on one thread or some of them move to another, and
// a peer that goes midway must leave the others undisturbed.
struct ClientCrowd
{
    const char *name;
    // Every second accepted socket moves to a worker thread during its
    // handshake.
    bool spreadsOverTwoThreads;
    // The first client aborts right after its handshake.
    bool firstClientGoesEarly;
};

void PrintTo(const ClientCrowd &crowd, std::ostream *out)
{
    *out << crowd.name;
}

class TlsServerSocketCrowdTest : public TlsServerSocketTest,
                                 public ::testing::WithParamInterface<ClientCrowd>
{
};

TEST_P(TlsServerSocketCrowdTest, EachClientGetsBackExactlyItsOwnBytes)
{
    constexpr int clientCount = 6;
    constexpr qsizetype size = 512 * 1024;
    QThread thread;
    thread.start();
    int acceptedCount = 0;
    m_onAccepted = [&](QTcpSocket *socket) {
        QObject::connect(socket, &QIODevice::readyRead, socket,
                         [socket] { socket->write(socket->readAll()); });
        if (GetParam().spreadsOverTwoThreads && acceptedCount++ % 2 == 1)
            socket->moveToThread(&thread);
    };
    std::vector<std::unique_ptr<QSslSocket>> clients;
    std::vector<QByteArray> sent;
    for (int i = 0; i < clientCount; ++i)
        sent.push_back(numberedBytes(size, 10 + i));
    std::vector<QByteArray> received(clientCount);
    for (int i = 0; i < clientCount; ++i) {
        clients.push_back(std::make_unique<QSslSocket>());
        QSslSocket *client = clients.back().get();
        const bool goesEarly = i == 0 && GetParam().firstClientGoesEarly;
        QObject::connect(client, &QIODevice::readyRead, client,
                         [client, &input = received[size_t(i)]] { input += client->readAll(); });
        QObject::connect(client, &QSslSocket::encrypted, client,
                         [client, goesEarly, &bytes = sent[size_t(i)]] {
                             client->write(bytes);
                             if (goesEarly)
                                 client->abort();
                         });
        client->setPeerVerifyMode(QSslSocket::VerifyNone);
        client->connectToHostEncrypted("127.0.0.1", m_listener->serverPort());
    }

    const int firstStaying = GetParam().firstClientGoesEarly ? 1 : 0;
    const bool isEchoed = waitUntil([&] {
        for (int i = firstStaying; i < clientCount; ++i) {
            if (received[size_t(i)].size() < size)
                return false;
        }
        return true;
    });
    for (int i = firstStaying; i < clientCount; ++i)
        EXPECT_TRUE(received[size_t(i)] == sent[size_t(i)]) << "client " << i;
    EXPECT_TRUE(isEchoed);
    for (const QPointer<QTcpSocket> &socket : m_accepted) {
        if (socket && socket->thread() == &thread) {
            QTcpSocket *moved = socket;
            QMetaObject::invokeMethod(moved, [moved] { delete moved; },
                                      Qt::BlockingQueuedConnection);
        }
    }
    thread.quit();
    thread.wait();
    EXPECT_EQ(criticalCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
        Crowds, TlsServerSocketCrowdTest,
        ::testing::Values(ClientCrowd {"OnOneThread", false, false},
                          ClientCrowd {"SpreadOverTwoThreads", true, false},
                          ClientCrowd {"OneGoesEarlyOnOneThread", false, true},
                          ClientCrowd {"OneGoesEarlySpreadOverTwoThreads", true, true}),
        [](const ::testing::TestParamInfo<ClientCrowd> &info) { return info.param.name; });

// Owners delete a socket from its own signals; whatever it still had queued
// must not reach it afterwards.
TEST_F(TlsServerSocketTest, DeletionFromItsOwnSignalsIsSafe)
{
    TlsServerSocket *socket = encryptedPair();
    ASSERT_NE(socket, nullptr);
    const QPointer<TlsServerSocket> watched(socket);
    QObject::connect(socket, &QIODevice::readyRead, socket, [socket] {
        socket->peek(4);
        socket->write("answer");
        delete socket;
    });
    m_client.write(numberedBytes(1024 * 1024, 7));
    ASSERT_TRUE(waitUntil([&] { return watched.isNull(); }));
    ASSERT_TRUE(waitUntil([this] { return m_client.state() == QAbstractSocket::UnconnectedState; }));
    for (int turn = 0; turn < 100; ++turn)
        QCoreApplication::processEvents();
}

// Qt's server sockets ask for a client certificate without requiring it and
// log what they found wrong with one; the handshake still succeeds.
TEST_F(TlsServerSocketTest, LogsTheFaultsOfAClientCertificateTwice)
{
    const SslCertificate clientCertificate = TestCertificateAuthority().issueForLoopback();
    m_client.setLocalCertificate(clientCertificate.certificate());
    m_client.setPrivateKey(clientCertificate.key());
    logs().clear();
    TlsServerSocket *socket = encryptedPair();
    ASSERT_NE(socket, nullptr);

    QStringList lines;
    for (const test_support::CapturedLogLine &line : logs().linesOfType(QtDebugMsg))
        lines.append(line.text);
    const QString unknownIssuer = debugText(QSslError(QSslError::UnableToGetLocalIssuerCertificate));
    ASSERT_FALSE(lines.isEmpty());
    ASSERT_EQ(lines.size() % 2, 0) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.first(), unknownIssuer);
    EXPECT_EQ(lines.mid(0, lines.size() / 2), lines.mid(lines.size() / 2));
}

TEST_F(TlsServerSocketTest, RefusesAPreSharedKeyWithTheLineQtLogged)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    QList<QAbstractSocket::SocketError> errors;
    m_onAccepted = [&errors](QTcpSocket *socket) {
        QObject::connect(socket, &QAbstractSocket::errorOccurred, socket,
                         [&errors](QAbstractSocket::SocketError error) { errors.append(error); });
    };
    QProcess client;
    client.start("openssl", {"s_client", "-connect",
                             QString("127.0.0.1:%1").arg(m_listener->serverPort()), "-tls1_2",
                             "-psk", "0102030405060708", "-cipher", "PSK-AES128-CBC-SHA"});
    ASSERT_TRUE(client.waitForStarted());
    TlsServerSocket *socket = accepted();
    ASSERT_NE(socket, nullptr);
    ASSERT_TRUE(waitUntil([socket] { return socket->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(errors, QList<QAbstractSocket::SocketError> {QAbstractSocket::SslHandshakeFailedError});
    EXPECT_EQ(logs().countStartingWith(QtDebugMsg,
                                       "SslSocketLogger::onPreSharedKeyAuthenticationRequired"),
              1);
    client.closeWriteChannel();
    ASSERT_TRUE(waitUntil([&client] { return client.state() == QProcess::NotRunning; }));
}

// Records its calls and the socket's signals in one list, so that their
// order shows; it may be told to delete the socket when bytes arrive.
class EventRecordingListener : public TlsServerSocketListener
{
public:
    EventRecordingListener(TlsServerSocket *socket, QStringList *events)
        : m_socket(socket)
        , m_events(events)
    {
        QObject::connect(socket, &QIODevice::readyRead, socket, [socket, events] {
            events->append("signal readyRead " + socket->readAll());
        });
        QObject::connect(socket, &QIODevice::bytesWritten, socket, [events](qint64 bytes) {
            events->append(QString("signal bytesWritten %1").arg(bytes));
        });
        QObject::connect(socket, &QAbstractSocket::disconnected, socket,
                         [events] { events->append("signal disconnected"); });
    }

    void onTlsSocketReadyRead() override
    {
        m_events->append(QString("listener readyRead %1").arg(m_socket->bytesAvailable()));
        if (m_deletesSocket)
            delete m_socket;
    }
    void onTlsSocketBytesWritten(qint64 bytes) override
    {
        m_events->append(QString("listener bytesWritten %1").arg(bytes));
    }
    void onTlsSocketDisconnected() override { m_events->append("listener disconnected"); }

    bool m_deletesSocket = false;

private:
    TlsServerSocket *m_socket;
    QStringList *m_events;
};

// The connection's owner hears of each event directly, before any other
// user of the socket gets its signal with the same bytes still unread.
TEST_F(TlsServerSocketTest, ListenerHearsEachEventRightBeforeItsSignal)
{
    TlsServerSocket *socket = encryptedPair();
    ASSERT_NE(socket, nullptr);
    QStringList events;
    EventRecordingListener listener(socket, &events);
    socket->setListener(&listener);

    m_client.write("ping");
    ASSERT_TRUE(waitUntil([&] { return events.size() == 2; }));
    socket->write("answer");
    ASSERT_TRUE(waitUntil([&] { return events.size() == 4; }));
    m_client.disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return events.size() == 6; }));
    EXPECT_EQ(events, QStringList({"listener readyRead 4", "signal readyRead ping",
                                   "listener bytesWritten 6", "signal bytesWritten 6",
                                   "listener disconnected", "signal disconnected"}));
}

// A receiver that has handed the socket on clears itself; one that deletes
// the socket from its call gets nothing more, nor does anyone else.
TEST_F(TlsServerSocketTest, ListenerClearedOrDeletingTheSocketIsNotCalledAgain)
{
    const struct
    {
        const char *name;
        bool isCleared;
        QStringList expected;
    } cases[] {
            {"cleared", true, {"signal readyRead ping"}},
            {"deleting", false, {"listener readyRead 4"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_accepted.clear(); // the last case's socket is deleted
        TlsServerSocket *socket = encryptedPair();
        ASSERT_NE(socket, nullptr);
        const QPointer<TlsServerSocket> watched(socket);
        QStringList events;
        EventRecordingListener listener(socket, &events);
        listener.m_deletesSocket = !c.isCleared;
        socket->setListener(&listener);
        if (c.isCleared)
            socket->setListener(nullptr);

        m_client.write("ping");
        ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
        for (int turn = 0; turn < 100; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(watched.isNull(), !c.isCleared);
        delete watched.data();
        m_client.abort();
    }
}

} // namespace
