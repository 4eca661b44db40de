/*
 * Tests that turnOffNagleTowards turns on the low-delay option only for open connections whose
 * peer matches the host and port of the given service URL. Each case opens two loopback servers
 * and connects one client socket to each. It then builds an https URL from the case's host and one
 * server's port, and compares each socket's low-delay option with the case's expectations. A host
 * name matches any connection on the port. A literal address must equal the peer, so neither
 * another IPv4 address nor the IPv6 loopback matches a connection to 127.0.0.1.
 */
#include "impl/PushConnectionLowDelay.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using push_notification_sender_impl::turnOffNagleTowards;

namespace {

// Two loopback services and one connection to each; the service URL names
// one of them by address or by host name, or another address on the first's
// port, and only the connection it names may lose Nagle's algorithm.
struct LowDelayCase
{
    const char *name;
    const char *host;
    bool isOnSecondsPort;
    bool isFirstTurnedOff;
    bool isSecondTurnedOff;
};

const LowDelayCase LowDelayCases[] = {
        {"address and port", "127.0.0.1", false, true, false},
        {"the other port", "127.0.0.1", true, false, true},
        {"host name: any address on the port", "localhost", false, true, false},
        {"another address on the port", "192.0.2.1", false, false, false},
        {"IPv6 loopback is another address", "[::1]", false, false, false},
};

// Returns null when the connection does not come up within 5000 ms, so the test's assertion stops
// the case instead of dereferencing a missing socket.
std::unique_ptr<QTcpSocket> connectTo(const QTcpServer &server)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, server.serverPort());
    return socket->waitForConnected(5000) ? std::move(socket) : nullptr;
}

bool hasLowDelay(QTcpSocket &socket)
{
    return socket.socketOption(QAbstractSocket::LowDelayOption).toInt() != 0;
}

TEST(PushConnectionLowDelayTest, turnsOffNagleOnlyOnTheServicesConnections)
{
    for (const LowDelayCase &testCase : LowDelayCases) {
        SCOPED_TRACE(testCase.name);
        QTcpServer first;
        QTcpServer second;
        ASSERT_TRUE(first.listen(QHostAddress::LocalHost));
        ASSERT_TRUE(second.listen(QHostAddress::LocalHost));
        const std::unique_ptr<QTcpSocket> toFirst = connectTo(first);
        const std::unique_ptr<QTcpSocket> toSecond = connectTo(second);
        ASSERT_TRUE(toFirst && toSecond);
        // Without this baseline, a case expecting the option to be on could pass for a socket that
        // already had it.
        ASSERT_FALSE(hasLowDelay(*toFirst));

        // The URL carries the second server's port only for the "other port" case, and every other
        // case uses the first server's port.
        const quint16 port = (testCase.isOnSecondsPort ? second : first).serverPort();
        turnOffNagleTowards(QUrl(QStringLiteral("https://%1:%2").arg(testCase.host).arg(port)));

        EXPECT_EQ(hasLowDelay(*toFirst), testCase.isFirstTurnedOff);
        EXPECT_EQ(hasLowDelay(*toSecond), testCase.isSecondTurnedOff);
    }
}

} // namespace
