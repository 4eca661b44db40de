#include "TcpListener.h"
#include "TlsServerSocket.h"

#include "SharedCertificate.h"
#include "prime/HostPort.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/TestCertificateAuthority.h"
#include "test_support/WaitUntil.h"
#include "test_support/QtPrinters.h"

#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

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
    const SslCertificate &certificate = sharedSelfSignedCertificate();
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
    const SslCertificate &certificate = sharedSelfSignedCertificate();
    const SslCertificate other = TestCertificateAuthority().issueForLoopback();
    const auto listener = listen(certificate.certificate(), other.key());
    QTcpSocket client;
    client.connectToHost("127.0.0.1", listener->serverPort());
    ASSERT_TRUE(waitUntil([this] { return !m_sockets.empty(); }));
    EXPECT_NE(qobject_cast<QSslSocket *>(m_sockets.front().get()), nullptr);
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
