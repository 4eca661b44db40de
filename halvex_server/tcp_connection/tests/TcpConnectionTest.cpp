#include "TcpConnection.h"
#include "TcpConnectionList.h"
#include "TcpConnectionPool.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"
#include "test_support/WaitUntil.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {

using namespace tcp_connection;
using test_support::waitUntil;

// Connections of the pool over plain loopback sockets; the far ends stay
// with the test.
class TcpConnectionTest : public test_support::LogCapturingTest
{
protected:
    TcpConnection *connect()
    {
        if (!m_server.isListening())
            m_server.listen(QHostAddress::LocalHost, 0);
        auto client = std::make_unique<QTcpSocket>();
        client->connectToHost(QHostAddress::LocalHost, m_server.serverPort());
        if (!waitUntil([this] { return m_server.hasPendingConnections(); }))
            return nullptr;
        QTcpSocket *socket = m_server.nextPendingConnection();
        socket->setParent(nullptr);
        m_clients.push_back(std::move(client));
        return m_pool.createConnection(socket);
    }

    QTcpServer m_server;
    TcpConnectionPool m_pool {nullptr};
    std::vector<std::unique_ptr<QTcpSocket>> m_clients;
};

TEST_F(TcpConnectionTest, SessionIsBoundOnceAndIndexedNewestFirst)
{
    TcpConnection *first = connect();
    TcpConnection *second = connect();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->connectionId().size(), 16);
    EXPECT_NE(first->connectionId(), second->connectionId());
    EXPECT_EQ(m_pool.connectionById(second->connectionId()), second);

    first->setUserSessionId("");
    EXPECT_EQ(criticalCountStartingWith("The userSessionId is empty."), 1);
    first->setUserSessionId("s1");
    second->setUserSessionId("s1");
    first->setUserSessionId("s1");
    EXPECT_EQ(criticalCountStartingWith("The userSessionId is already set to this value."), 1);
    first->setUserSessionId("s2");
    EXPECT_EQ(criticalCountStartingWith("Attempt to change an already set m_userSessionId."), 1);
    EXPECT_EQ(first->userSessionId(), "s1");
    EXPECT_EQ(m_pool.connectionsByUserSessionId("s1"), (TcpConnectionList {second, first}));

    // While it dies the connection is still found; afterwards it is not.
    TcpConnectionList duringDestruction;
    int countAfter = -1;
    QObject::connect(&m_pool, &TcpConnectionPool::connectionIsAboutToBeDestroyed,
                     [&] { duringDestruction = m_pool.connectionsByUserSessionId("s1"); });
    QObject::connect(&m_pool, &TcpConnectionPool::connectionDestroyed,
                     [&] { countAfter = m_pool.connectionCount(); });
    m_clients.back().reset(); // the peer of the second connection closes
    ASSERT_TRUE(waitUntil([this] { return m_pool.connectionCount() == 1; }));
    EXPECT_EQ(duringDestruction, (TcpConnectionList {second, first}));
    EXPECT_EQ(countAfter, 1);
    EXPECT_EQ(m_pool.connectionsByUserSessionId("s1"), TcpConnectionList {first});
}

TEST_F(TcpConnectionTest, ListsSkipNullsDuplicatesAndUnhandshakenConnections)
{
    TcpConnection *a = connect();
    TcpConnection *b = connect();
    TcpConnection *c = connect();
    ASSERT_TRUE(a && b && c);
    a->setClientProtocolVersion(0);
    b->setClientProtocolVersion(0x7FFF);
    a->setUserSessionId("x");
    c->setUserSessionId("x");
    b->setUserSessionId("y");

    const TcpConnectionList list {a, nullptr, b, a, c};
    EXPECT_EQ(list.allByClientProtocolVersionRange(0, 0x7FFF), (TcpConnectionList {a, b}));
    EXPECT_EQ(criticalCount(), 2);

    TcpConnectionList removing = list;
    removing.removeAllByUserSessionId("x");
    EXPECT_EQ(removing, TcpConnectionList {b});
}

} // namespace
