/*
 * Runs HalvexServerIdleDetector against ServerTest's TCP connection pool and manual clock, reading
 * its decisions from captured debug and info lines.
 */
#include "ServerTest.h"

#include "HalvexServerIdleDetector.h"

#include "TcpConnectionPool.h"
#include "test_support/WaitUntil.h"

namespace {

using halvex_server_core::HalvexServerIdleDetector;

class IdleDetectorTest : public ServerTest
{
protected:
    int countOf(QtMsgType type, const char *text) { return logs().countStartingWith(type, text); }
};

TEST_F(IdleDetectorTest, QuitsAfterTheTimeoutWithoutConnectionsAndRestartsTheCountAfterOne)
{
    // 50 s of a 60 s timeout pass with no connection; the first connection then cancels the
    // countdown, and the second logs nothing more.
    HalvexServerIdleDetector detector(60, m_server->tcpConnectionPool(), nullptr);
    EXPECT_EQ(countOf(QtDebugMsg, "Idle timeout is set to 60 seconds."), 1);
    m_clock.advance(50000);
    settle(100);

    auto client = handshakenClient();
    ASSERT_TRUE(client);
    EXPECT_EQ(countOf(QtDebugMsg, "Idle timeout canceled by incoming connection."), 1);
    auto second = handshakenClient();
    ASSERT_TRUE(second);
    EXPECT_EQ(countOf(QtDebugMsg, "Idle timeout canceled by incoming connection."), 1);

    client->disconnectFromServer();
    second->disconnectFromServer();
    ASSERT_TRUE(test_support::waitUntil([this] { return connectionCount() == 0; }));
    // With the last connection gone the countdown restarts from zero, so the 50 s spent earlier no
    // longer count.
    EXPECT_EQ(countOf(QtDebugMsg, "Idle timeout is set to 60 seconds."), 2);

    // 59 s is still short; 1.1 s more makes 60.1 s since the restart, and the quit must follow.
    m_clock.advance(59000);
    settle(150);
    EXPECT_EQ(countOf(QtInfoMsg, "Quit by idle timeout"), 0);
    m_clock.advance(1100);
    EXPECT_TRUE(test_support::waitUntil(
            [this] { return countOf(QtInfoMsg, "Quit by idle timeout") == 1; }));
}

TEST_F(IdleDetectorTest, TimeoutsBeyondThirtyTwoBitsOfMillisecondsDoNotWrap)
{
    // 3000000 s is 3000000000 ms, above the signed 32-bit maximum of 2147483647; after 1 s the
    // detector must still be waiting.
    HalvexServerIdleDetector detector(3000000, m_server->tcpConnectionPool(), nullptr);
    EXPECT_EQ(countOf(QtDebugMsg, "Idle timeout is set to 3000000 seconds."), 1);
    m_clock.advance(1000);
    settle(150);
    EXPECT_EQ(countOf(QtInfoMsg, "Quit by idle timeout"), 0);
}

} // namespace
