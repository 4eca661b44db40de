#include "OutgoingMessageGate.h"
#include "TcpConnection.h"
#include "TcpConnectionList.h"
#include "TcpConnectionPool.h"
#include "impl/TcpSocketWorker.h"

#include "messages/connection/ServerErrorEvent.h"
#include "messages/sessions/LogoutResponse.h"
#include "messages/presence/TypingStateBroadcast.h"

#include "prime/ManualClock.h"
#include "serialization/DataFrameReader.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"
#include "test_support/WaitUntil.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <set>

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
        QTcpSocket *socket = accept();
        return socket ? m_pool.createConnection(socket) : nullptr;
    }

    // The server's end of a new loopback connection, without a parent.
    QTcpSocket *accept()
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
        m_inputs.emplace_back(0x800000);
        m_texts.emplace_back();
        return socket;
    }

    // What the client of the index-th connection has received so far: the
    // explanation of each ServerErrorEvent, "answer ID: ERROR TEXT" for each
    // response.
    QStringList received(size_t index)
    {
        DataFrameReader &reader = m_inputs[index];
        reader.append(m_clients[index]->readAll());
        for (DataFrame frame = reader.read(); !frame.isNull(); frame = reader.read()) {
            const auto message =
                    client_server_protocol::NetworkMessage::createFromByteArray(frame.data());
            if (message->isResponse()) {
                const auto &answer = static_cast<const client_server_protocol::Response &>(*message);
                m_texts[index].append(QStringLiteral("answer %1: %2")
                                              .arg(answer.requestId())
                                              .arg(answer.error().errorText()));
                continue;
            }
            m_texts[index].append(
                    static_cast<const client_server_protocol::ServerErrorEvent &>(*message)
                            .explanation());
        }
        return m_texts[index];
    }

    // A frame from the client of the index-th connection.
    void sendFromClient(size_t index)
    {
        m_clients[index]->write(
                DataFrame(client_server_protocol::ServerErrorEvent("hello").toByteArray(false))
                        .toByteArray());
    }

    static void send(TcpConnection *connection, const char *text)
    {
        connection->sendToClient(client_server_protocol::ServerErrorEvent(QString::fromLatin1(text)));
    }

    QTcpServer m_server;
    TcpConnectionPool m_pool {nullptr};
    std::vector<std::unique_ptr<QTcpSocket>> m_clients;
    std::vector<DataFrameReader> m_inputs;
    std::vector<QStringList> m_texts;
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
    EXPECT_FALSE(first->isLoggedIn());
    first->setUserSessionId("s1");
    EXPECT_TRUE(first->isLoggedIn());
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

// A message for many, sent through connections grouped beforehand, reaches
// each distinct connection once, handshaken or not, spread over the worker
// threads, in its place among the messages sent to each one alone.
TEST_F(TcpConnectionTest, GroupedConnectionsGetEachMessageOnceInOrderWithTheirOwn)
{
    const size_t count = size_t(QThread::idealThreadCount() + 2);
    TcpConnectionList connections;
    for (size_t i = 0; i < count; ++i) {
        TcpConnection *connection = connect();
        ASSERT_TRUE(connection);
        connections.append(connection);
    }
    connections.first()->setClientProtocolVersion(0);
    TcpConnectionList withNullAndDuplicate = connections;
    withNullAndDuplicate.insert(1, nullptr);
    withNullAndDuplicate.append(connections.first());
    const TcpConnectionList::Grouped grouped(withNullAndDuplicate);
    EXPECT_EQ(grouped.connections(), connections);

    send(connections[0], "own 1");
    grouped.sendToEach(client_server_protocol::ServerErrorEvent("all 1"));
    send(connections[1], "own 2");
    grouped.sendToEach(client_server_protocol::ServerErrorEvent("all 2"));
    // Whatever was sent before arrives before this.
    for (TcpConnection *connection : connections)
        send(connection, "end");

    ASSERT_TRUE(waitUntil([&] {
        for (size_t i = 0; i < count; ++i) {
            if (received(i).isEmpty() || received(i).last() != "end")
                return false;
        }
        return true;
    }));
    EXPECT_EQ(received(0), (QStringList {"own 1", "all 1", "all 2", "end"}));
    EXPECT_EQ(received(1), (QStringList {"all 1", "own 2", "all 2", "end"}));
    for (size_t i = 2; i < count; ++i)
        EXPECT_EQ(received(i), (QStringList {"all 1", "all 2", "end"})) << i;
    EXPECT_EQ(criticalCount(), 0);
}

// The gate held a message for grouped connections, and one of them went
// before the release: the others get it, the one gone nothing.
TEST_F(TcpConnectionTest, AHeldMessageForGroupedConnectionsSkipsOnesThatWent)
{
    TcpConnection *a = connect();
    TcpConnection *b = connect();
    TcpConnection *c = connect();
    ASSERT_TRUE(a && b && c);
    OutgoingMessageGate *gate = m_pool.outgoingMessageGate();
    bool holding = true;
    gate->setHoldCondition([&holding] { return holding; });
    const TcpConnectionList::Grouped grouped(TcpConnectionList {a, b, c});

    grouped.sendToEach(client_server_protocol::ServerErrorEvent("held"));
    delete a;
    holding = false;
    gate->release();

    ASSERT_TRUE(waitUntil([this] {
        return received(1).size() == 1 && received(2).size() == 1
                && m_clients[0]->state() == QAbstractSocket::UnconnectedState;
    }));
    EXPECT_EQ(received(0), QStringList {});
    EXPECT_EQ(received(1), QStringList {"held"});
    EXPECT_EQ(received(2), QStringList {"held"});
}

// An action released among the held messages (a session's end, say) may
// destroy a connection that later ones were for: those skip it, whether
// held for it alone or for a group, and the others still get them.
TEST_F(TcpConnectionTest, AConnectionEndedWhileReleasingMissesWhatWaitedBehind)
{
    TcpConnection *a = connect();
    TcpConnection *b = connect();
    ASSERT_TRUE(a && b);
    OutgoingMessageGate *gate = m_pool.outgoingMessageGate();
    bool holding = true;
    gate->setHoldCondition([&holding] { return holding; });
    const TcpConnectionList::Grouped grouped(TcpConnectionList {a, b});

    grouped.sendToEach(client_server_protocol::ServerErrorEvent("before"));
    gate->runAfterWhatWaits([a] { delete a; });
    send(a, "alone");
    grouped.sendToEach(client_server_protocol::ServerErrorEvent("after"));
    holding = false;
    gate->release();

    ASSERT_TRUE(waitUntil([this] {
        return received(0).size() == 1 && received(1).size() == 2
                && m_clients[0]->state() == QAbstractSocket::UnconnectedState;
    }));
    EXPECT_EQ(received(0), QStringList {"before"});
    EXPECT_EQ(received(1), (QStringList {"before", "after"}));
}

// The workers of a thread that got frames are flushed together by one pass,
// posted with the first of them: when that one goes before the pass runs,
// the others are flushed all the same.
TEST_F(TcpConnectionTest, AWorkerGoneBeforeItsThreadsFlushLeavesTheOthersFlushed)
{
    QTcpSocket *firstSocket = accept();
    QTcpSocket *secondSocket = accept();
    ASSERT_TRUE(firstSocket && secondSocket);
    auto *first = new tcp_connection_impl::TcpSocketWorker(firstSocket, m_pool.limits(),
                                                           m_pool.memoryBudget());
    tcp_connection_impl::TcpSocketWorker second(secondSocket, m_pool.limits(), m_pool.memoryBudget());
    const SharedEncodedFrames frames
            = EncodedFrames::of(client_server_protocol::ServerErrorEvent("flushed"));

    first->sendEncoded(frames);
    second.sendEncoded(frames);
    delete first;

    ASSERT_TRUE(waitUntil([this] { return received(0).size() == 1 && received(1).size() == 1; }));
    EXPECT_EQ(received(0), QStringList {"flushed"});
    EXPECT_EQ(received(1), QStringList {"flushed"});
}

// While the gate holds, a message to one connection and one to many wait
// in order, and so does whatever follows them; released, each client gets
// its messages in the order in which they were sent.
TEST_F(TcpConnectionTest, HeldMessagesLeaveInTheirOrderWhenReleased)
{
    TcpConnection *a = connect();
    TcpConnection *b = connect();
    ASSERT_TRUE(a && b);
    a->setClientProtocolVersion(0);
    b->setClientProtocolVersion(0);
    OutgoingMessageGate *gate = m_pool.outgoingMessageGate();
    bool holding = false;
    gate->setHoldCondition([&holding] { return holding; });

    send(a, "before");
    holding = true;
    send(a, "one");
    TcpConnectionList {a, b}.sendToAll(client_server_protocol::ServerErrorEvent("all"));
    holding = false;
    send(a, "after");
    EXPECT_EQ(gate->heldCount(), 3);
    ASSERT_TRUE(waitUntil([this] { return !received(0).isEmpty(); }));
    EXPECT_EQ(received(0), QStringList {"before"});
    EXPECT_TRUE(received(1).isEmpty());

    gate->release();

    EXPECT_EQ(gate->heldCount(), 0);
    ASSERT_TRUE(waitUntil([this] { return received(0).size() == 4 && received(1).size() == 1; }))
            << received(0).join(',').toStdString();
    EXPECT_EQ(received(0), (QStringList {"before", "one", "all", "after"}));
    EXPECT_EQ(received(1), QStringList {"all"});
}

// The held messages waited for writes that were rolled back. An event of
// the lost change never leaves; an answer that reported success goes as the
// request's refusal with the failure's text; a refusal, and the answer to a
// request that only read, go as they are. Every request is answered, and no
// connection is closed for it.
TEST_F(TcpConnectionTest, ARollbackAnswersEveryHeldRequestAndDropsTheEvents)
{
    using client_server_protocol::LogoutResponse;
    using client_server_protocol::ResponseError;
    TcpConnection *a = connect();
    ASSERT_TRUE(a);
    OutgoingMessageGate *gate = m_pool.outgoingMessageGate();
    bool holding = false;
    gate->setHoldCondition([&holding] { return holding; });
    send(a, "before");
    holding = true;
    a->sendToClient(client_server_protocol::TypingStateBroadcast(qint64(1), qint64(2), true, qint64(-1)));
    send(a, "refusal of a request without an answer of its own");
    a->sendToClient(LogoutResponse(1, ResponseError()));
    a->sendToClient(LogoutResponse(2, ResponseError(QStringLiteral("refused"))));
    a->sendReadAnswer(std::make_unique<LogoutResponse>(3, ResponseError()));

    gate->discardAfterRollBack(storage::StorageFailureCause::DiskFull);
    holding = false;
    send(a, "after");

    EXPECT_EQ(gate->heldCount(), 0);
    ASSERT_TRUE(waitUntil([this] { return received(0).size() == 6; }));
    EXPECT_EQ(received(0),
              (QStringList {"before", "refusal of a request without an answer of its own",
                            "answer 1: The server could not store the change: the disk is full",
                            "answer 2: refused", "answer 3: ", "after"}));
    EXPECT_EQ(m_clients[0]->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(m_pool.connectionCount(), 1);
    EXPECT_EQ(criticalCountStartingWith("The writes were rolled back (the disk is full): 1 held "
                                        "message(s) dropped, 4 answer(s) sent for the rollback."),
              1);
}

// An action (what ends a session, say) waits behind the messages that wait
// before it, however it ends: released or rolled back. With nothing waiting
// it runs at once, even while the gate holds.
TEST_F(TcpConnectionTest, AnActionRunsAfterWhatWaitsBeforeIt)
{
    TcpConnection *a = connect();
    ASSERT_TRUE(a);
    a->setClientProtocolVersion(0);
    OutgoingMessageGate *gate = m_pool.outgoingMessageGate();
    bool holding = true;
    gate->setHoldCondition([&holding] { return holding; });
    QStringList ran;

    gate->runAfterWhatWaits([&ran] { ran << "nothing waits"; });
    send(a, "released");
    gate->runAfterWhatWaits([&ran] { ran << "after released"; });
    EXPECT_EQ(ran, QStringList {"nothing waits"});
    gate->release();
    EXPECT_EQ(ran, (QStringList {"nothing waits", "after released"}));
    ASSERT_TRUE(waitUntil([this] { return !received(0).isEmpty(); }));

    send(a, "rolled back");
    gate->runAfterWhatWaits([&ran] { ran << "after rolled back"; });
    gate->discardAfterRollBack(storage::StorageFailureCause::Other);
    EXPECT_EQ(ran.last(), "after rolled back");
    EXPECT_EQ(criticalCountStartingWith("The writes were rolled back (the database refused it): 0 "
                                        "held message(s) dropped, 1 answer(s) sent for the rollback."),
              1);
    EXPECT_EQ(gate->heldCount(), 0);
    holding = false;
}

// HTTP answers and WebSocket frames do not pass through the pool's
// connections, yet must not announce a change before its commit: they wait
// while the writes are uncommitted even with nothing else held, and take
// their road for a rollback, with its cause, when the writes are rolled back.
TEST_F(TcpConnectionTest, ADeliveryWaitsForTheCommitOrIsDropped)
{
    OutgoingMessageGate *gate = m_pool.outgoingMessageGate();
    bool holding = false;
    gate->setHoldCondition([&holding] { return holding; });
    QStringList ran;
    auto deliver = [&ran](const QString &name) {
        return [&ran, name] { ran << "delivered " + name; };
    };
    auto drop = [&ran](const QString &name) {
        return [&ran, name](storage::StorageFailureCause cause) {
            ran << "dropped " + name + " for " + storage::storageFailureCauseText(cause);
        };
    };

    gate->deliverOnceCommitted(deliver("with nothing to commit"), drop("never"));
    EXPECT_EQ(ran, QStringList {"delivered with nothing to commit"});

    holding = true;
    gate->deliverOnceCommitted(deliver("committed"), drop("committed"));
    gate->runAfterWhatWaits([&ran] { ran << "action after committed"; });
    EXPECT_EQ(ran.size(), 1);
    holding = false;
    gate->release();
    EXPECT_EQ(ran.mid(1), (QStringList {"delivered committed", "action after committed"}));

    holding = true;
    gate->deliverOnceCommitted(deliver("rolled back"), drop("rolled back"));
    gate->runAfterWhatWaits([&ran] { ran << "action after rolled back"; });
    holding = false;
    gate->discardAfterRollBack(storage::StorageFailureCause::DiskError);
    EXPECT_EQ(ran.mid(3), (QStringList {"dropped rolled back for the disk reported an error",
                                        "action after rolled back"}));
    EXPECT_EQ(criticalCountStartingWith("The writes were rolled back (the disk reported an error): "
                                        "0 held message(s) dropped, 1 answer(s) sent for the "
                                        "rollback."),
              1);
    EXPECT_EQ(gate->heldCount(), 0);
}

// A connection destroyed right after its last message (a session that
// ends after its answer) still delivers that message.
TEST_F(TcpConnectionTest, TheLastMessageBeforeDestructionArrives)
{
    TcpConnection *a = connect();
    ASSERT_TRUE(a);
    a->setClientProtocolVersion(0);
    send(a, "last words");
    delete a;
    ASSERT_TRUE(waitUntil([this] { return !received(0).isEmpty(); }));
    EXPECT_EQ(received(0), QStringList {"last words"});
}

// The worker reads on its own thread while the main thread deletes the
// connection: what it read or saw afterwards, the client's leaving
// included, reaches nobody, and nothing touches the deleted connection.
TEST_F(TcpConnectionTest, WhatArrivesWhileTheConnectionGoesReachesNobody)
{
    int messageCount = 0;
    QObject::connect(&m_pool, &TcpConnectionPool::networkMessage, [&messageCount] { ++messageCount; });
    TcpConnection *a = connect();
    ASSERT_TRUE(a);
    sendFromClient(0);
    ASSERT_TRUE(waitUntil([&messageCount] { return messageCount == 1; }));

    for (int i = 0; i < 200; ++i)
        sendFromClient(0);
    m_clients[0]->flush();
    delete a;
    const int countAtDeletion = messageCount;
    m_clients[0]->disconnectFromHost();
    waitUntil([] { return false; }, 300);

    EXPECT_EQ(messageCount, countAtDeletion);
    EXPECT_EQ(m_pool.connectionCount(), 0);
}

// A close asked for while megabytes still wait for a client that reads
// slowly comes after the last of them; what is sent after the request to
// close goes nowhere.
TEST_F(TcpConnectionTest, ACloseComesAfterEverythingQueuedBeforeIt)
{
    TcpConnection *a = connect();
    ASSERT_TRUE(a);
    a->setUserSessionId("s"); // a client's bound, not a stranger's
    m_clients[0]->setReadBufferSize(256 * 1024);
    const int count = 16;
    const QString large(1024 * 1024, QLatin1Char('q'));
    QStringList sent;
    for (int i = 0; i < count; ++i) {
        sent.append(QString::number(i) + large);
        a->sendToClient(client_server_protocol::ServerErrorEvent(sent.last()));
    }
    a->closeAfterPendingWrites();
    send(a, "after the close");

    ASSERT_TRUE(waitUntil(
            [this] {
                return received(0).size() == count
                        && m_clients[0]->state() == QAbstractSocket::UnconnectedState;
            },
            30000))
            << received(0).size() << " messages arrived";
    EXPECT_EQ(received(0), sent);
    EXPECT_EQ(criticalCount(), 0);
}

// More connections than worker threads, so that threads share their ping
// deadlines: the silent connections go when their 31500 ms have passed,
// those that spoke later only 31500 ms after that, and one whose peer left
// early leaves the others' deadlines as they were.
TEST_F(TcpConnectionTest, SilentConnectionsGoWhenTheirPingTimeoutPasses)
{
    ManualClock clock;
    int messageCount = 0;
    QObject::connect(&m_pool, &TcpConnectionPool::networkMessage, [&messageCount] { ++messageCount; });
    const size_t count = size_t(2 * QThread::idealThreadCount() + 2);
    std::vector<QByteArray> ids;
    for (size_t i = 0; i < count; ++i) {
        TcpConnection *connection = connect();
        ASSERT_TRUE(connection);
        // Past the login deadline, which would close them first.
        connection->setUserSessionId("s" + QByteArray::number(qulonglong(i)));
        ids.push_back(connection->connectionId());
        sendFromClient(i);
    }
    // Each worker has read, so its count runs from now.
    ASSERT_TRUE(waitUntil([&] { return messageCount == int(count); }));
    const auto openIds = [&] {
        std::set<QByteArray> open;
        for (const QByteArray &id : ids) {
            if (m_pool.connectionById(id))
                open.insert(id);
        }
        return open;
    };
    const auto settle = [] { waitUntil([] { return false; }, 200); };

    clock.advance(5000);
    m_clients[1].reset(); // the peer of a silent one leaves
    ASSERT_TRUE(waitUntil([&] { return m_pool.connectionCount() == int(count) - 1; }));
    clock.advance(15000);
    std::set<QByteArray> spoke;
    for (size_t i = 0; i < count; i += 2) {
        sendFromClient(i);
        spoke.insert(ids[i]);
    }
    ASSERT_TRUE(waitUntil([&] { return messageCount == int(count + spoke.size()); }));

    clock.advance(11000); // 31000 ms after the first frames
    settle();
    EXPECT_EQ(m_pool.connectionCount(), int(count) - 1);
    clock.advance(1000);
    ASSERT_TRUE(waitUntil([&] { return openIds() == spoke; }));

    clock.advance(19000); // 31000 ms after the later frames
    settle();
    EXPECT_EQ(openIds(), spoke);
    clock.advance(1000);
    ASSERT_TRUE(waitUntil([&] { return m_pool.connectionCount() == 0; }));
    EXPECT_EQ(logs().countStartingWith(QtDebugMsg, "Ping timeout."), int(count) - 1);
}

} // namespace
