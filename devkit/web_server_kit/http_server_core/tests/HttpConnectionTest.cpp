#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "HttpServer.h"

#include "LingeringDeadline.h"
#include "LoopbackConnection.h"
#include "OpenFiles.h"

#include "prime/GreenTimerContext.h"
#include "prime/ManualClock.h"
#include "test_support/BarePeer.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"
#include "test_support/WaitUntil.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

namespace {

using test_support::waitUntil;

// An HttpServer serving loopback connections on a manual clock. The
// application either answers at once with the request's path as the body,
// or keeps the contexts for the test to answer.
class HttpConnectionTest : public test_support::LogCapturingTest
{
protected:
    void startServer(const HttpServerLimits &limits = {})
    {
        m_server = std::make_unique<HttpServer>(limits, nullptr);
        QObject::connect(m_server.get(), &HttpServer::httpRequest, m_server.get(),
                         [this](HttpRequestContext *context) {
                             m_contexts.append(context);
                             if (m_answersAtOnce)
                                 answer(context, context->request()->path().toUtf8());
                         });
    }

    std::unique_ptr<LoopbackConnection> connectClient()
    {
        auto connection = std::make_unique<LoopbackConnection>();
        EXPECT_TRUE(connection->isConnected());
        m_server->handleIncomingConnection(connection->serverSocket());
        return connection;
    }

    // The heads of bodies to be checked are kept in m_heads, unanswered.
    void keepHeads()
    {
        QObject::connect(m_server.get(), &HttpServer::httpRequestHead, m_server.get(),
                         [this](HttpRequestContext *context) { m_heads.append(context); });
    }

    static void answer(HttpRequestContext *context, const QByteArray &body)
    {
        context->response()->sendMessageBody(body);
    }

    // Time passes on the manual clock and the timers see it.
    void advance(qint64 millis)
    {
        m_clock.advance(millis);
        GreenTimerContext::instance()->onTick();
    }

    static void runEventLoopTurns(int count)
    {
        for (int i = 0; i < count; ++i)
            QCoreApplication::processEvents();
    }

    ManualClock m_clock;
    std::unique_ptr<HttpServer> m_server;
    QList<QPointer<HttpRequestContext>> m_contexts;
    QList<QPointer<HttpRequestContext>> m_heads;
    bool m_answersAtOnce = true;
};

QByteArray okAnswer(const QByteArray &body, bool keepAlive = true)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
           + "\r\nConnection: " + (keepAlive ? "keep-alive" : "close") + "\r\n\r\n" + body;
}

QByteArray statusAnswer(int status, const QByteArray &reasonPhrase)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase
           + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
           + QByteArray::number(reasonPhrase.size()) + "\r\nConnection: close\r\n\r\n"
           + reasonPhrase;
}

struct KeepAliveRow
{
    const char *name;
    QByteArray sent;
    QByteArray expected;
    bool closes;
};

const KeepAliveRow keepAliveRows[] = {
    {"1.1 stays by default", "GET /a HTTP/1.1\r\nHost: h\r\n\r\nGET /b HTTP/1.1\r\n\r\n",
     okAnswer("/a") + okAnswer("/b"), false},
    {"1.1 asked to close", "GET /a HTTP/1.1\r\nConnection: close\r\n\r\nGET /b HTTP/1.1\r\n\r\n",
     okAnswer("/a", false), true},
    {"1.0 closes by default", "GET /a HTTP/1.0\r\n\r\nGET /b HTTP/1.0\r\n\r\n",
     okAnswer("/a", false), true},
    {"1.0 asked to keep", "GET /a HTTP/1.0\r\nConnection: keep-alive\r\n\r\nGET /b HTTP/1.0\r\n\r\n",
     okAnswer("/a") + okAnswer("/b", false), true},
    {"last request says close",
     "GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\nConnection: close\r\n\r\nGET /c HTTP/1.1\r\n\r\n",
     okAnswer("/a") + okAnswer("/b", false), true},
};

TEST_F(HttpConnectionTest, KeepAliveRulesDecideWhetherTheConnectionGoesOn)
{
    startServer();
    for (const KeepAliveRow &row : keepAliveRows) {
        SCOPED_TRACE(row.name);
        m_contexts.clear();
        const auto connection = connectClient();
        connection->client().write(row.sent);
        ASSERT_TRUE(connection->waitForReceived(row.expected.size()));
        if (row.closes)
            EXPECT_TRUE(connection->waitForClose());
        else
            EXPECT_EQ(connection->client().state(), QAbstractSocket::ConnectedState);
        EXPECT_EQ(connection->received(), row.expected);
        // Nothing after a request that ends the connection is read.
        EXPECT_EQ(m_contexts.size(), row.expected.count("HTTP/1.1 200"));
    }
    EXPECT_EQ(criticalCount(), 0);
}

struct RefusalRow
{
    const char *name;
    QByteArray request;
    int status;
    QByteArray reasonPhrase;
};

const RefusalRow refusalRows[] = {
    {"malformed request line", "BROKEN\r\n\r\n", 400, "Bad Request"},
    {"Transfer-Encoding", "POST /c HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 501,
     "Not Implemented"},
    {"request line too long", "GET /" + QByteArray(40000, 'x') + " HTTP/1.1\r\n\r\n", 414,
     "Request-URI Too Large"},
};

TEST_F(HttpConnectionTest, BadRequestIsAnsweredAfterTheEarlierAnswersThenClosed)
{
    startServer();
    m_answersAtOnce = false;
    for (const RefusalRow &row : refusalRows) {
        SCOPED_TRACE(row.name);
        m_contexts.clear();
        logs().clear();
        const auto connection = connectClient();
        connection->client().write("GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\n" + row.request);
        const QString refusal = QStringLiteral("HTTP request refused with status %1").arg(row.status);
        ASSERT_TRUE(waitUntil([&] { return logs().countStartingWith(QtDebugMsg, refusal) == 1; }));
        ASSERT_EQ(m_contexts.size(), 2);
        EXPECT_TRUE(connection->received().isEmpty());

        answer(m_contexts.at(1), "/b");
        answer(m_contexts.at(0), "/a");
        const QByteArray expected
                = okAnswer("/a") + okAnswer("/b") + statusAnswer(row.status, row.reasonPhrase);
        ASSERT_TRUE(connection->waitForReceived(expected.size()));
        EXPECT_TRUE(connection->waitForClose());
        EXPECT_EQ(connection->received(), expected);
        EXPECT_EQ(criticalCount(), 0);
    }
}

TEST_F(HttpConnectionTest, ReadingPausesWhileSixteenRequestsWaitForAnswers)
{
    startServer();
    m_answersAtOnce = false;
    const auto connection = connectClient();
    QByteArray requests;
    QByteArray expected;
    for (int i = 0; i < 20; ++i) {
        requests += "GET /" + QByteArray::number(i) + " HTTP/1.1\r\n\r\n";
        expected += okAnswer("/" + QByteArray::number(i));
    }
    connection->client().write(requests);
    ASSERT_TRUE(waitUntil([&] { return m_contexts.size() == 16; }));
    runEventLoopTurns(20);
    EXPECT_EQ(m_contexts.size(), 16);
    EXPECT_GT(connection->serverSocket()->bytesAvailable(), 0) << "left in the socket";

    answer(m_contexts.at(0), "/0");
    ASSERT_TRUE(waitUntil([&] { return m_contexts.size() == 17; }));
    m_answersAtOnce = true;
    for (int i = 1; i < 17; ++i)
        answer(m_contexts.at(i), "/" + QByteArray::number(i));
    ASSERT_TRUE(connection->waitForReceived(expected.size()));
    EXPECT_EQ(m_contexts.size(), 20);
    EXPECT_EQ(connection->received(), expected);
}

// The bodies of unanswered requests are bounded too: once they hold the
// bound, reading pauses; a request alone may hold more.
TEST_F(HttpConnectionTest, ReadingPausesWhileUnansweredBodiesHoldTheBound)
{
    HttpServerLimits limits;
    limits.maxUnansweredRequestBytes = 3000;
    startServer(limits);
    m_answersAtOnce = false;
    const auto connection = connectClient();
    const QByteArray big = "POST /big HTTP/1.1\r\nContent-Length: 5000\r\n\r\n" + QByteArray(5000, 'b');
    QByteArray small;
    for (int i = 0; i < 4; ++i)
        small += "POST /" + QByteArray::number(i) + " HTTP/1.1\r\nContent-Length: 1000\r\n\r\n"
               + QByteArray(1000, 's');
    connection->client().write(big + small);
    ASSERT_TRUE(waitUntil([&] { return m_contexts.size() == 1; }));
    runEventLoopTurns(20);
    EXPECT_EQ(m_contexts.size(), 1);

    answer(m_contexts.at(0), "/big");
    ASSERT_TRUE(waitUntil([&] { return m_contexts.size() == 4; }));
    runEventLoopTurns(20);
    EXPECT_EQ(m_contexts.size(), 4) << "three bodies of 1000 bytes hold the bound";
    EXPECT_GT(connection->serverSocket()->bytesAvailable(), 0) << "left in the socket";
    answer(m_contexts.at(1), "/0");
    EXPECT_TRUE(waitUntil([&] { return m_contexts.size() == 5; }));
}

TEST_F(HttpConnectionTest, SlowHeadIsAnswered408WhileTheIdleTimerWaits)
{
    HttpServerLimits limits;
    limits.requestHeadTimeoutMillis = 5000;
    limits.keepAliveIdleTimeoutMillis = 1000;
    startServer(limits);
    const auto connection = connectClient();
    const QPointer<QTcpSocket> serverSocket = connection->serverSocket();
    // Connected after the reader: once it runs, the reader has taken the bytes.
    bool hasArrived = false;
    QObject::connect(serverSocket, &QTcpSocket::readyRead, serverSocket,
                     [&] { hasArrived = true; });
    connection->client().write("GET /a HTTP/1.1\r\nHost:");
    ASSERT_TRUE(waitUntil([&] { return hasArrived; }));

    advance(4900);
    runEventLoopTurns(5);
    ASSERT_TRUE(serverSocket);
    EXPECT_EQ(serverSocket->state(), QAbstractSocket::ConnectedState)
            << "a request under way is not idle";
    EXPECT_EQ(serverSocket->bytesToWrite(), 0);

    advance(200);
    const QByteArray expected = statusAnswer(408, "Request Time-out");
    ASSERT_TRUE(connection->waitForReceived(expected.size()));
    EXPECT_TRUE(connection->waitForClose());
    EXPECT_EQ(connection->received(), expected);
    EXPECT_TRUE(m_contexts.isEmpty());
}

TEST_F(HttpConnectionTest, IdleConnectionIsClosedSilently)
{
    HttpServerLimits limits;
    limits.keepAliveIdleTimeoutMillis = 1000;
    startServer(limits);
    const auto connection = connectClient();
    const QPointer<QTcpSocket> serverSocket = connection->serverSocket();
    advance(900);
    connection->client().write("GET /a HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(connection->waitForReceived(okAnswer("/a").size()));

    // Idle again from the answer on, not from the hand-over.
    advance(900);
    ASSERT_TRUE(serverSocket);
    EXPECT_EQ(serverSocket->state(), QAbstractSocket::ConnectedState);
    advance(200);
    EXPECT_TRUE(connection->waitForClose());
    EXPECT_EQ(connection->received(), okAnswer("/a"));
    EXPECT_TRUE(waitUntil([&] { return m_server->connectionCount() == 0; }));
}

TEST_F(HttpConnectionTest, ExpectContinueIsAnsweredBeforeTheBody)
{
    startServer();
    m_answersAtOnce = false;
    const auto connection = connectClient();
    connection->client().write("POST /up HTTP/1.1\r\nContent-Length: 5\r\n"
                               "Expect: 100-continue\r\n\r\n");
    const QByteArray interim = "HTTP/1.1 100 Continue\r\n\r\n";
    ASSERT_TRUE(connection->waitForReceived(interim.size()));
    EXPECT_EQ(connection->received(), interim);
    EXPECT_TRUE(m_contexts.isEmpty());

    connection->client().write("hello");
    ASSERT_TRUE(waitUntil([&] { return m_contexts.size() == 1; }));
    answer(m_contexts.at(0), m_contexts.at(0)->request()->body());
    ASSERT_TRUE(connection->waitForReceived(interim.size() + okAnswer("hello").size()));
    EXPECT_EQ(connection->received(), interim + okAnswer("hello"));
}

// The head check decides before one byte of a body is taken. Accepted
// (here later), the "100 Continue" and the body follow and the head's
// context becomes the request's. Answered, the answer goes out with
// "Connection: close", no "100 Continue", the body is not read beyond the
// drain and the connection closes.
TEST_F(HttpConnectionTest, HeadCheckDecidesBeforeTheBodyIsRead)
{
    startServer();
    keepHeads();
    const auto accepted = connectClient();
    accepted->client().write("POST /up HTTP/1.1\r\nContent-Length: 5\r\n"
                             "Expect: 100-continue\r\n\r\nhello");
    ASSERT_TRUE(waitUntil([&] { return m_heads.size() == 1; }));
    runEventLoopTurns(10);
    EXPECT_TRUE(accepted->received().isEmpty());
    EXPECT_TRUE(m_contexts.isEmpty());
    EXPECT_EQ(m_heads.at(0)->request()->path(), "/up");
    EXPECT_TRUE(m_heads.at(0)->request()->body().isEmpty());
    m_answersAtOnce = false;
    m_heads.at(0)->acceptBody();
    ASSERT_TRUE(waitUntil([&] { return m_contexts.size() == 1; }));
    EXPECT_EQ(m_contexts.at(0), m_heads.at(0));
    EXPECT_EQ(m_contexts.at(0)->request()->body(), "hello");
    answer(m_contexts.at(0), "done");
    const QByteArray continued = "HTTP/1.1 100 Continue\r\n\r\n" + okAnswer("done");
    ASSERT_TRUE(accepted->waitForReceived(continued.size()));
    EXPECT_EQ(accepted->received(), continued);

    for (const QByteArray &expect : {QByteArray(), QByteArray("Expect: 100-continue\r\n")}) {
        SCOPED_TRACE(expect.constData());
        const auto refused = connectClient();
        qint64 sent = 0;
        QObject::connect(&refused->client(), &QTcpSocket::bytesWritten,
                         [&sent](qint64 bytes) { sent += bytes; });
        const QByteArray body(64 * 1024 * 1024, 'b');
        refused->client().write("POST /up HTTP/1.1\r\n" + expect + "Content-Length: "
                                + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        ASSERT_TRUE(waitUntil([&] { return m_heads.size() == 2; }));
        m_heads.last()->response()->setStatusCode(401);
        m_heads.last()->response()->sendMessageBody("who?");
        ASSERT_TRUE(waitUntil([&] { return refused->received().endsWith("\r\n\r\nwho?"); }));
        EXPECT_TRUE(refused->received().startsWith("HTTP/1.1 401 Unauthorized\r\n"))
            << refused->received().constData();
        EXPECT_TRUE(refused->received().contains("\r\nConnection: close\r\n"));
        EXPECT_TRUE(refused->waitForClose());
        // What the kernel's buffers and the server's drain took is small
        // beside the body.
        EXPECT_LT(sent, body.size() / 2);
        EXPECT_EQ(m_contexts.size(), 1);
        m_heads.removeLast();
    }
}

// A body whose start waited, for its head's check (answered in a later
// turn) or for an earlier answer to leave, is held to the same deadline as
// one started at once, even when the peer, told to continue, sends nothing.
TEST_F(HttpConnectionTest, BodyThatNeverComesIsAnswered408AfterItsStartWaited)
{
    HttpServerLimits limits;
    limits.bodyArrival.graceMillis = 1000;
    limits.maxUnansweredRequests = 2;
    startServer(limits);
    m_answersAtOnce = false;
    const QByteArray head = "POST /up HTTP/1.1\r\nContent-Length: 5\r\n"
                            "Expect: 100-continue\r\n\r\n";
    const QByteArray interim = "HTTP/1.1 100 Continue\r\n\r\n";
    const auto expect408 = [this](LoopbackConnection &connection, const QByteArray &before) {
        ASSERT_TRUE(connection.waitForReceived(before.size()));
        runEventLoopTurns(5);
        advance(1100);
        const QByteArray expected = before + statusAnswer(408, "Request Time-out");
        ASSERT_TRUE(connection.waitForReceived(expected.size()));
        EXPECT_TRUE(connection.waitForClose());
        EXPECT_EQ(connection.received(), expected);
    };
    {
        SCOPED_TRACE("behind an earlier answer");
        const auto connection = connectClient();
        connection->client().write("GET /a HTTP/1.1\r\n\r\n" + head);
        ASSERT_TRUE(waitUntil([&] { return m_contexts.size() == 1; }));
        runEventLoopTurns(5);
        answer(m_contexts.at(0), "/a");
        expect408(*connection, okAnswer("/a") + interim);
        EXPECT_EQ(m_contexts.size(), 1);
    }
    {
        SCOPED_TRACE("accepted in a later turn");
        keepHeads();
        const auto connection = connectClient();
        connection->client().write(head);
        ASSERT_TRUE(waitUntil([&] { return m_heads.size() == 1; }));
        m_heads.at(0)->acceptBody();
        expect408(*connection, interim);
        EXPECT_EQ(m_contexts.size(), 1);
    }
}

TEST_F(HttpConnectionTest, ConnectionOverTheCapIsAnswered503AndClosed)
{
    HttpServerLimits limits;
    limits.maxConnections = 1;
    startServer(limits);
    auto first = connectClient();
    EXPECT_EQ(m_server->connectionCount(), 1);

    const auto refused = connectClient();
    const QPointer<QTcpSocket> refusedSocket = refused->serverSocket();
    const QByteArray expected = "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\n"
                                "Content-Length: 0\r\n\r\n";
    ASSERT_TRUE(refused->waitForReceived(expected.size()));
    EXPECT_TRUE(refused->waitForClose());
    EXPECT_EQ(refused->received(), expected);
    EXPECT_TRUE(waitUntil([&] { return refusedSocket.isNull(); }));
    EXPECT_EQ(m_server->connectionCount(), 1);

    first->client().write("GET /a HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(first->waitForReceived(okAnswer("/a").size()));
    first.reset();
    ASSERT_TRUE(waitUntil([&] { return m_server->connectionCount() == 0; }));
    const auto third = connectClient();
    third->client().write("GET /c HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(third->waitForReceived(okAnswer("/c").size()));
    EXPECT_EQ(third->received(), okAnswer("/c"));
}

// What a peer does once the server has shut its sending side after a
// refusal, each half second of the clock from then on (the shortest silence
// that ends a connection is a second).
enum class AfterTheRefusal {
    PeerReadsAndCloses,
    PeerStaysSilent,
    PeerKeepsSending,
    ServerStops,
};

// What the server refused.
enum class Refusal {
    // A body, from its head on: none of it was read.
    BodyFromItsHead,
    // A body kept in memory, answered 408 once it fell silent part way.
    KeptBodyFallingSilent,
    // A form, answered 408 once it fell silent part way into a part's file.
    FormFallingSilent,
    // A connection over the cap, answered 503.
    OverTheCap,
};

struct LingeringRow
{
    const char *name;
    Refusal refusal;
    AfterTheRefusal then;
    // When the server lets the connection go, counted from the shutting.
    qint64 letGoAfterMillis;
    // The start of the line that tells of it; none when it goes before a
    // bound.
    const char *logged;
};

constexpr const char *silenceLine = "The lingering connection from 127.0.0.1 is closed: its peer "
                                    "sent nothing for ";
constexpr const char *totalLine = "The lingering connection from 127.0.0.1 is cut off: its peer "
                                  "was still sending ";

const LingeringRow lingeringRows[] = {
    {"refused body, peer reads and closes", Refusal::BodyFromItsHead,
     AfterTheRefusal::PeerReadsAndCloses, 0, nullptr},
    {"refused body, peer stays silent", Refusal::BodyFromItsHead, AfterTheRefusal::PeerStaysSilent,
     5000, silenceLine},
    {"refused body, peer keeps sending", Refusal::BodyFromItsHead,
     AfterTheRefusal::PeerKeepsSending, 30000, totalLine},
    {"refused body, the server stops", Refusal::BodyFromItsHead, AfterTheRefusal::ServerStops, 0,
     nullptr},
    {"kept body fell silent, peer keeps sending", Refusal::KeptBodyFallingSilent,
     AfterTheRefusal::PeerKeepsSending, 30000, totalLine},
    {"form fell silent, peer keeps sending", Refusal::FormFallingSilent,
     AfterTheRefusal::PeerKeepsSending, 30000, totalLine},
    {"over the cap, peer reads and closes", Refusal::OverTheCap,
     AfterTheRefusal::PeerReadsAndCloses, 0, nullptr},
    {"over the cap, peer stays silent", Refusal::OverTheCap, AfterTheRefusal::PeerStaysSilent, 1000,
     silenceLine},
    {"over the cap, peer keeps sending", Refusal::OverTheCap, AfterTheRefusal::PeerKeepsSending,
     2000, totalLine},
};

// How the system names the socket a descriptor is open on, among the
// descriptors of the process (openDescriptorTargets).
QString socketNameOf(int descriptor)
{
    struct stat status = {};
    return ::fstat(descriptor, &status) == 0 && S_ISSOCK(status.st_mode)
        ? QStringLiteral("socket:[%1]").arg(status.st_ino)
        : QString();
}

// A peer that sends its body whole before it reads, as browsers send an
// upload, is still sending when its refusal comes: closed then, with its
// bytes unread, the connection would be reset, and the reset may destroy
// the refusal before the peer has read it. So the connection lingers,
// dropping what comes, until the peer closes, falls silent, or has lingered
// long enough. Meanwhile it counts against the cap (one refused over the
// cap never took a place), and holds nothing of what its request drew: the
// memory of a body and a form's file go back as the refusal is queued. The
// server's stop does not wait for it; it closes it.
TEST_F(HttpConnectionTest, RefusedPeerStillSendingReadsItsAnswerAndIsLetGo)
{
    // Each run in windows of the lingering log of its own, past those of
    // the runs before (the log's windows live as long as the process; a run
    // moves the clock about eleven windows on).
    static qint64 runs = 0;
    const ManualClock clock(m_clock.utcMillis(),
                            (qint64(1) << 50) + ++runs * 20 * LingeringDeadline::windowMillis);
    HttpServerLimits limits;
    limits.maxConnections = 1;
    limits.bodyArrival.silenceMillis = 1000;
    limits.temporaryDirectory = tempPath();
    const QByteArray bodyPiece(64 * 1024, 'b');
    const QByteArray formStart = "POST /up HTTP/1.1\r\n"
                                 "Content-Type: multipart/form-data; boundary=XyZ\r\n\r\n"
                                 "--XyZ\r\nContent-Disposition: form-data; name=\"f\"; "
                                 "filename=\"f\"\r\n\r\n";
    for (const LingeringRow &row : lingeringRows) {
        SCOPED_TRACE(row.name);
        advance(LingeringDeadline::windowMillis);
        startServer(limits);
        keepHeads();
        const std::shared_ptr<MemoryBudget> budget = m_server->memoryBudget();
        std::unique_ptr<LoopbackConnection> first;
        if (row.refusal == Refusal::OverTheCap)
            first = connectClient();
        const auto refused = connectClient();
        const QPointer<QTcpSocket> serverEnd = refused->serverSocket();
        test_support::BarePeer peer(refused->client());
        ASSERT_TRUE(peer.isValid());
        const bool fallsSilent = row.refusal == Refusal::KeptBodyFallingSilent
            || row.refusal == Refusal::FormFallingSilent;
        peer.send(row.refusal == Refusal::FormFallingSilent
                      ? formStart
                      : "POST /up HTTP/1.1\r\nContent-Length: 67108864\r\n\r\n");
        if (fallsSilent)
            ASSERT_EQ(peer.send(bodyPiece), bodyPiece.size());
        else
            peer.sendUntilFull(bodyPiece);
        QByteArray expected = "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\n"
                              "Content-Length: 0\r\n\r\n";
        if (row.refusal == Refusal::BodyFromItsHead) {
            ASSERT_TRUE(waitUntil([&] { return m_heads.size() == 1; }));
            m_heads.last()->response()->setStatusCode(401);
            m_heads.last()->response()->sendMessageBody("who?");
            expected = "HTTP/1.1 401 Unauthorized\r\nContent-Length: 4\r\nConnection: close\r\n"
                       "\r\nwho?";
        } else if (fallsSilent) {
            ASSERT_TRUE(waitUntil([&] { return m_heads.size() == 1; }));
            m_heads.last()->acceptBody();
            ASSERT_TRUE(waitUntil([&] {
                return row.refusal == Refusal::FormFallingSilent
                    ? openFilesIn(limits.temporaryDirectory) == 1
                    : budget->used() >= bodyPiece.size();
            })) << "what the refusal has to give back";
            advance(limits.bodyArrival.silenceMillis);
            expected = statusAnswer(408, "Request Time-out");
        }
        // Back as soon as the refusal is queued.
        EXPECT_EQ(budget->used(), 0);
        EXPECT_EQ(openFilesIn(limits.temporaryDirectory), 0);
        ASSERT_TRUE(waitUntil([&] { return peer.hasTheServerShutItsSending(); }));
        ASSERT_FALSE(serverEnd.isNull());
        const int serverDescriptor = int(serverEnd->socketDescriptor());
        const QString serverSocketName = socketNameOf(serverDescriptor);
        ASSERT_TRUE(openDescriptorTargets().contains(serverSocketName));
        // The place under the cap was the first connection's alone: once it
        // has gone, the next one is served.
        if (first) {
            first.reset();
            ASSERT_TRUE(waitUntil([&] { return m_server->connectionCount() == 0; }));
            auto next = connectClient();
            next->client().write("GET /next HTTP/1.1\r\n\r\n");
            ASSERT_TRUE(next->waitForReceived(okAnswer("/next").size()));
            EXPECT_EQ(next->received(), okAnswer("/next"));
            next.reset();
            ASSERT_TRUE(waitUntil([&] { return m_server->connectionCount() == 0; }));
        }
        const int placesHeld = row.refusal == Refusal::OverTheCap ? 0 : 1;

        constexpr qint64 step = 500;
        for (qint64 passed = 0;; passed += step) {
            switch (row.then) {
            case AfterTheRefusal::PeerReadsAndCloses:
                ASSERT_TRUE(waitUntil([&] { return peer.hasReadToTheEnd(); }));
                peer.shutSending();
                break;
            case AfterTheRefusal::PeerStaysSilent:
                break;
            case AfterTheRefusal::PeerKeepsSending:
                ASSERT_EQ(peer.send(bodyPiece), bodyPiece.size());
                break;
            case AfterTheRefusal::ServerStops:
                m_server.reset();
                break;
            }
            if (passed == row.letGoAfterMillis)
                break;
            // What the peer sent is dropped before the clock moves on.
            ASSERT_TRUE(waitUntil([&] {
                return test_support::unreadBytesOf(serverDescriptor) == 0
                    && serverEnd->bytesAvailable() == 0;
            }));
            runEventLoopTurns(5);
            ASSERT_FALSE(serverEnd.isNull()) << passed << " ms";
            EXPECT_EQ(m_server->connectionCount(), placesHeld);
            EXPECT_EQ(budget->used(), 0);
            EXPECT_EQ(openFilesIn(limits.temporaryDirectory), 0);
            advance(step);
        }
        EXPECT_TRUE(waitUntil([&] { return serverEnd.isNull(); }));
        EXPECT_FALSE(openDescriptorTargets().contains(serverSocketName))
            << "the server holds no descriptor of the connection";
        if (m_server) {
            EXPECT_TRUE(waitUntil([&] { return m_server->connectionCount() == 0; }));
        }
        EXPECT_TRUE(waitUntil([&] { return peer.hasReadToTheEnd(); }));
        EXPECT_EQ(peer.received(), expected);
        EXPECT_EQ(logs().countStartingWith(QtInfoMsg, "The lingering connection"),
                  row.logged ? 1 : 0);
        if (row.logged) {
            EXPECT_EQ(logs().countStartingWith(QtInfoMsg, row.logged), 1);
        }
        logs().clear();
        m_heads.clear();
    }
}

// A lingering connection holds its place under the cap until it goes, and
// then gives it back, round after round; those refused over the cap
// meanwhile linger less and go too.
TEST_F(HttpConnectionTest, LingeringConnectionHoldsItsPlaceUntilItGoes)
{
    HttpServerLimits limits;
    limits.maxConnections = 1;
    startServer(limits);
    keepHeads();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const auto refused = connectClient();
        const QPointer<QTcpSocket> lingering = refused->serverSocket();
        test_support::BarePeer peer(refused->client());
        peer.send("POST /up HTTP/1.1\r\nContent-Length: 1000000\r\n\r\n");
        ASSERT_TRUE(waitUntil([&] { return m_heads.size() == 1; }));
        HttpResponse *refusal = m_heads.takeFirst()->response();
        refusal->setStatusCode(401);
        refusal->sendMessageBody("who?");
        ASSERT_TRUE(waitUntil([&] { return peer.hasTheServerShutItsSending(); }));

        std::vector<std::unique_ptr<LoopbackConnection>> overTheCap;
        std::vector<std::unique_ptr<test_support::BarePeer>> silentPeers;
        std::vector<QPointer<QTcpSocket>> overTheCapEnds;
        for (int i = 0; i < 3; ++i) {
            overTheCap.push_back(connectClient());
            overTheCapEnds.emplace_back(overTheCap.back()->serverSocket());
            silentPeers.push_back(
                std::make_unique<test_support::BarePeer>(overTheCap.back()->client()));
            test_support::BarePeer &silent = *silentPeers.back();
            ASSERT_TRUE(waitUntil([&] { return silent.hasTheServerShutItsSending(); }));
            EXPECT_TRUE(silent.hasReadToTheEnd());
            EXPECT_TRUE(silent.received().startsWith("HTTP/1.1 503 Service Unavailable\r\n"));
        }
        runEventLoopTurns(10);
        EXPECT_TRUE(std::none_of(overTheCapEnds.cbegin(), overTheCapEnds.cend(),
                                 [](const QPointer<QTcpSocket> &end) { return end.isNull(); }));
        EXPECT_EQ(m_server->connectionCount(), 1);
        advance(limits.overCapLingering.silenceMillis);
        EXPECT_TRUE(waitUntil([&] {
            return std::all_of(overTheCapEnds.cbegin(), overTheCapEnds.cend(),
                               [](const QPointer<QTcpSocket> &end) { return end.isNull(); });
        }));
        EXPECT_FALSE(lingering.isNull());
        advance(limits.lingering.silenceMillis - limits.overCapLingering.silenceMillis);
        EXPECT_TRUE(waitUntil([&] { return lingering.isNull(); }));
        // The handler goes in a later turn than its socket.
        EXPECT_TRUE(waitUntil([&] { return m_server->connectionCount() == 0; }));
    }
    const auto served = connectClient();
    served->client().write("GET /c HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(served->waitForReceived(okAnswer("/c").size()));
    EXPECT_EQ(served->received(), okAnswer("/c"));
}

TEST_F(HttpConnectionTest, PeerLeavingTakesItsUnansweredContextsAlong)
{
    startServer();
    m_answersAtOnce = false;
    const auto connection = connectClient();
    connection->client().write("GET /a HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return m_contexts.size() == 1; }));

    connection->client().disconnectFromHost();
    EXPECT_TRUE(waitUntil([&] { return m_contexts.at(0).isNull(); }));
    EXPECT_TRUE(waitUntil([&] { return m_server->connectionCount() == 0; }));
    EXPECT_EQ(criticalCount(), 0);
}

// A peer may leave between its socket's acceptance and the hand-over, and
// its socket then tells of it by no signal: what it sent is still read, and
// the connection is let go all the same.
TEST_F(HttpConnectionTest, SocketWhosePeerLeftBeforeTheHandOverIsReadAndLetGo)
{
    startServer();
    LoopbackConnection connection;
    ASSERT_TRUE(connection.isConnected());
    const QPointer<QTcpSocket> socket = connection.serverSocket();
    connection.client().write("GET /a HTTP/1.1\r\n\r\n");
    connection.client().disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return socket->state() == QAbstractSocket::UnconnectedState; }));
    ASSERT_GT(socket->bytesAvailable(), 0);

    m_server->handleIncomingConnection(socket);
    EXPECT_TRUE(waitUntil([&] { return m_contexts.size() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return socket.isNull(); }));
    EXPECT_TRUE(waitUntil([&] { return m_server->connectionCount() == 0; }));
}

} // namespace
