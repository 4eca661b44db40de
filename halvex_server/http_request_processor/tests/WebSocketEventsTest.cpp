#include "CrossThreadDeletionDelay.h"
#include "HttpFixture.h"
#include "WebFaceLimits.h"
#include "WebSocketPeer.h"

#include "impl/HttpRequestProcessorImpl.h"
#include "impl/websockets/WebSocketConnection.h"
#include "impl/websockets/WebSocketServer.h"

#include "HalvexServerSettings.h"
#include "HttpServerLimits.h"
#include "MemoryBudget.h"
#include "OutgoingMessageGate.h"
#include "PortAdmission.h"
#include "TcpConnectionPool.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"
#include "UserSessionPool.h"

#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/TextMessageEngine.h"
#include "messages/text_messages/CreateTextMessageRequest.h"
#include "messages/text_messages/CreateTextMessageResponse.h"
#include "messages/text_messages/TextMessageCreatedEvent.h"
#include "rooms/Room.h"
#include "text_messages/TextMessage.h"

#include "prime/Clock.h"
#include "prime/GreenTimerContext.h"
#include "test_support/BarePeer.h"
#include "test_support/ProcessSockets.h"
#include "test_support/WaitUntil.h"
#include "test_support/Sanitizers.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

#include <algorithm>
#include <functional>

namespace {

using halvex_test_client::TestClient;
using halvex_test_client::WebSocketFrame;
using http_request_processor_impl::HttpRequestProcessorImpl;
using http_request_processor_impl::WebSocketConnection;
using http_request_processor_impl::WebSocketServer;
using persistent_data_entities::TextMarkupType;
using persistent_data_entities::TextMessage;
using persistent_data_entities::TextMessageType;
using test_support::waitUntil;

constexpr int quietMs = 300;
// Long enough for the socket worker thread to finish what it does with a
// socket meanwhile.
constexpr int deletionDelayMillis = 20;

// An upgrade's request line and header lines, without a cookie and without
// the empty line that ends them.
const QByteArray upgradeRequestLine = "GET /api/v1/events HTTP/1.1\r\n";
const QByteArray upgradeHeaderLines = "Host: 127.0.0.1\r\nUpgrade: websocket\r\n"
                                      "Connection: Upgrade\r\n"
                                      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                      "Sec-WebSocket-Version: 13\r\n";

using enum halvex_test_client::WebSocketOpcode;

// alice and bob share the Workshop, alice and carol the Lounge; bob and
// carol have a private room of their own.
class WebSocketEventsTest : public HttpFixture
{
protected:
    void SetUp() override
    {
        HttpFixture::SetUp();
        m_aliceId = createUser(QStringLiteral("alice"), QStringLiteral("a-secret"));
        m_bobId = createUser(QStringLiteral("bob"), QStringLiteral("b-secret"));
        m_carolId = createUser(QStringLiteral("carol"), QStringLiteral("c-secret"));
        m_workshopId = createRoom(QStringLiteral("Workshop"), {m_aliceId, m_bobId});
        m_loungeId = createRoom(QStringLiteral("Lounge"), {m_aliceId, m_carolId});
        m_engine->roomEngine()->createPrivateRoom(m_bobId, m_carolId);
        m_privateRoomId
            = m_engine->roomEngine()->findPrivateRoomByUserIds(m_bobId, m_carolId).roomId();
    }

    static QByteArray cookieOf(const QByteArray &userSessionId)
    {
        return "HalvexUserSessionId=" + userSessionId.toHex();
    }

    // A Python peer with its WebSocket open (not yet known to be accepted).
    std::unique_ptr<WebSocketPeer>
    peerWithCookie(const QByteArray &cookieHeader,
                   WebSocketPeer::Pings pings = WebSocketPeer::Pings::Answered)
    {
        auto peer = std::make_unique<WebSocketPeer>(webSocketUrl(), cookieHeader, pings);
        const std::optional<WebSocketPeer::Report> report = peer->next();
        if (!report || report->event != QLatin1String("open")) {
            ADD_FAILURE() << "The WebSocket did not open";
            return nullptr;
        }
        return peer;
    }

    // A connection arms its heartbeat on its socket thread, which may happen
    // after the upgrade was answered and the clock moved: time moves on by
    // heartbeats until the first ping is on its way.
    bool advanceToFirstPing(const std::function<bool()> &isPingOnItsWay)
    {
        for (int heartbeat = 0; heartbeat < 5; ++heartbeat) {
            m_clock.advance(WebFaceLimits::pingIntervalMillis);
            if (waitUntil(isPingOnItsWay, 3000))
                return true;
        }
        return false;
    }

    // A peer served under the session.
    std::unique_ptr<WebSocketPeer>
    openPeer(const QByteArray &userSessionId,
             WebSocketPeer::Pings pings = WebSocketPeer::Pings::Answered)
    {
        const int before = webSocketServer()->openConnectionCount();
        auto peer = peerWithCookie(cookieOf(userSessionId), pings);
        if (peer
            && !waitUntil([&] { return webSocketServer()->openConnectionCount() == before + 1; }))
            ADD_FAILURE() << "The server does not serve the WebSocket";
        return peer;
    }

    // The raw client whose upgrade, with these header lines more, was
    // answered 101.
    std::unique_ptr<TestClient> clientAnswered101(const QByteArray &lines)
    {
        auto client = connectedClient();
        if (!client)
            return nullptr;
        client->sendRaw(upgradeRequestLine + upgradeHeaderLines + lines + "\r\n");
        const std::optional<halvex_test_client::HttpReply> reply = client->nextHttpResponse();
        if (!reply || reply->statusCode != 101) {
            ADD_FAILURE() << "The upgrade was not answered 101";
            return nullptr;
        }
        return client;
    }

    // The raw client after an accepted upgrade.
    std::unique_ptr<TestClient> upgradedClient(const QByteArray &userSessionId)
    {
        const int before = webSocketServer()->openConnectionCount();
        auto client = clientAnswered101("Cookie: " + cookieOf(userSessionId) + "\r\n");
        if (!client)
            return nullptr;
        if (!waitUntil([&] { return webSocketServer()->openConnectionCount() == before + 1; })) {
            ADD_FAILURE() << "The server does not serve the WebSocket";
            return nullptr;
        }
        return client;
    }

    TextMessage newMessage(qint64 authorId, qint64 roomId, const QString &text) const
    {
        const qint64 now = Clock::current().utcMillis();
        return TextMessage(m_engine->textMessageEngine()->nextTextMessageId(), authorId, roomId, 0,
                           TextMessageType::Regular, TextMarkupType::TextPlain, text, {}, now, now);
    }

    qint64 post(qint64 authorId, qint64 roomId, const QString &text)
    {
        const TextMessage textMessage = newMessage(authorId, roomId, text);
        m_engine->textMessageEngine()->createTextMessage(textMessage);
        return textMessage.textMessageId();
    }

    // The ids of the messages of the peer's next frame, whose form is
    // checked on the way.
    static QList<qint64> nextFrameIds(WebSocketPeer &peer)
    {
        const std::optional<WebSocketPeer::Report> report = peer.next();
        if (!report || report->event != QLatin1String("frame")) {
            ADD_FAILURE() << "Expected a frame, got "
                          << (report ? qPrintable(report->event) : "nothing");
            return {};
        }
        return idsOfFrame(report->text);
    }

    // A post to the workshop, of which the raw client's user is a member,
    // still reaches it as a text frame.
    void expectStillServed(TestClient &client)
    {
        const qint64 id = post(m_bobId, m_workshopId, QStringLiteral("still there?"));
        const std::optional<WebSocketFrame> frame = client.nextWebSocketFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->opcode, Text);
        EXPECT_EQ(idsOfFrame(QString::fromUtf8(frame->payload)), QList<qint64>({id}));
    }

    static QList<qint64> idsOfFrame(const QString &text)
    {
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
        // Indented, members in key order, a line feed at the end: as Qt
        // writes the same content.
        EXPECT_EQ(text, QString::fromUtf8(document.toJson(QJsonDocument::Indented)));
        EXPECT_TRUE(text.startsWith(QLatin1String("{\n    \"data\": {\n        \"messages\": [\n")))
            << qPrintable(text.left(100));
        const QJsonObject frame = document.object();
        EXPECT_EQ(frame.keys(), QStringList({"data", "type"}));
        EXPECT_EQ(frame.value(QLatin1String("type")).toString(), "TextMessagesCreated");
        QList<qint64> ids;
        for (const QJsonValue &message : frame.value(QLatin1String("data"))
                                             .toObject()
                                             .value(QLatin1String("messages"))
                                             .toArray()) {
            EXPECT_EQ(message.toObject().value(QLatin1String("attachments")), QJsonArray());
            ids.append(message.toObject().value(QLatin1String("messageId")).toInteger());
        }
        return ids;
    }

    // The WebSocket closed, with that code and reason in the close frame.
    static void expectClosed(WebSocketPeer &peer, int code, const QString &reason)
    {
        const std::optional<WebSocketPeer::Report> report = peer.next();
        ASSERT_TRUE(report);
        EXPECT_EQ(report->event, "closed") << qPrintable(report->text.left(200));
        EXPECT_EQ(report->code, code);
        EXPECT_EQ(report->reason, reason);
    }

    // The peer closes; the server answers with the normal code.
    static void finishPeer(WebSocketPeer &peer)
    {
        peer.finish();
        expectClosed(peer, 1000, QString());
    }

    // Nothing left of the WebSockets that ended: neither the connections
    // (which own the library's objects and the sockets under them) nor the
    // rejected ones and sockets that stay behind in the handshake.
    bool waitForEveryWebSocketReleased(int openCount = 0)
    {
        return waitUntil([&] {
            return webSocketServer()->openConnectionCount() == openCount
                && webSocketServer()->undestroyedConnectionCount() == openCount
                && webSocketServer()->socketCount() == openCount
                && webSocketServer()->findChildren<QWebSocket *>().isEmpty()
                && webSocketServer()->findChildren<QSslSocket *>().isEmpty();
        });
    }

    void endSession(const QByteArray &userSessionId)
    {
        m_server->userSessionPool()->userSessionById(userSessionId)->end();
        EXPECT_TRUE(waitUntil(
            [&] { return !m_server->userSessionPool()->userSessionById(userSessionId); }));
    }

    qint64 m_aliceId = 0;
    qint64 m_bobId = 0;
    qint64 m_carolId = 0;
    qint64 m_workshopId = 0;
    qint64 m_loungeId = 0;
    qint64 m_privateRoomId = 0;
};

// However a WebSocket ends, its slot comes back: on each road more
// WebSockets than the cap are opened and ended one after another, and the
// next one still opens. Every deletion called from another thread comes
// late, so that a second owner of a socket would be seen.
TEST_F(WebSocketEventsTest, SlotComesBackWhateverEndsTheWebSocket)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    constexpr int cap = 3;
    const CrossThreadDeletionDelay deletionDelay(deletionDelayMillis);
    startProcessor(QString(), {100, cap});
    const QByteArray userSessionId = createWebSession(m_aliceId);
    const struct
    {
        const char *name;
        std::function<void()> openAndEnd;
    } rows[] {
        {"the peer closes",
         [&] {
             auto peer = openPeer(userSessionId);
             ASSERT_TRUE(peer);
             finishPeer(*peer);
         }},
        {"the peer drops the connection",
         [&] {
             const auto client = upgradedClient(userSessionId);
             ASSERT_TRUE(client);
             client->disconnectFromServer();
         }},
        {"refused for want of a session",
         [&] {
             auto peer = peerWithCookie(QByteArray());
             ASSERT_TRUE(peer);
             expectClosed(*peer, 1008, QStringLiteral("Authentication failed"));
         }},
        {"refused, the peer silent after",
         [&] {
             const auto client = clientAnswered101(QByteArray());
             ASSERT_TRUE(client);
             const std::optional<WebSocketFrame> close = client->nextWebSocketFrame();
             ASSERT_TRUE(close);
             EXPECT_EQ(close->opcode, Close);
             EXPECT_TRUE(client->waitForDisconnected());
         }},
        {"its session ends",
         [&] {
             const QByteArray ending = createWebSession(m_aliceId);
             auto peer = openPeer(ending);
             ASSERT_TRUE(peer);
             endSession(ending);
             expectClosed(*peer, 1008, QStringLiteral("Session ended"));
         }},
        {"the peer goes during the handshake",
         [&] {
             const auto client = connectedClient();
             ASSERT_TRUE(client);
             client->sendRaw(upgradeRequestLine + "Host: 127.0.0.1\r\n");
             ASSERT_TRUE(waitUntil([&] { return webSocketServer()->socketCount() == 1; }));
             client->disconnectFromServer();
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        for (int i = 0; i <= cap; ++i) {
            row.openAndEnd();
            ASSERT_TRUE(waitForEveryWebSocketReleased()) << "after WebSocket " << i + 1;
        }
    }
    auto peer = openPeer(userSessionId);
    ASSERT_TRUE(peer);
    const qint64 id = post(m_bobId, m_workshopId, QStringLiteral("still open to all"));
    EXPECT_EQ(nextFrameIds(*peer), QList<qint64>({id}));
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, QStringLiteral("Too many WebSocket")), 0);
    EXPECT_GT(deletionDelay.delayedCount(), 0);
}

// The sockets this process has open, the server's among them (threads and
// files come and go with their own descriptors).
int openSocketCount()
{
    const QStringList targets = test_support::descriptorTargetsOf(QCoreApplication::applicationPid());
    return int(std::count_if(targets.cbegin(), targets.cend(), [](const QString &target) {
        return target.startsWith(QLatin1String("socket:["));
    }));
}

// However a WebSocket ends, the server lets it go without its peer's help,
// whether the peer reads or reads nothing and has megabytes waiting for it:
// the socket's descriptor is closed, its slot comes back (more WebSockets
// than the cap are opened and ended one after another) and what its unsent
// frames drew from the budget is given back. Every deletion called from
// another thread comes late, so that a second owner of a socket, deleting
// it from another thread than its WebSocket's, would be seen.
TEST_F(WebSocketEventsTest, EveryRoadThatEndsAWebSocketLetsItGo)
{
    constexpr int cap = 1;
    const CrossThreadDeletionDelay deletionDelay(deletionDelayMillis);
    startProcessor(QString(), {100, cap});
    const MemoryBudget &budget = memoryBudget();
    const QByteArray unfinishedFrame
        = TestClient::webSocketFrame(Text, QByteArray(4000, 'x')).left(10);
    const auto logout = [this](const QByteArray &userSessionId) {
        const auto other = connectedClient();
        ASSERT_TRUE(other);
        other->sendRaw("POST /api/v1/logout HTTP/1.1\r\nHost: h\r\nContent-Length: 0\r\n"
                       "Authorization: Bearer "
                       + userSessionId.toHex() + "\r\n\r\n");
        const std::optional<halvex_test_client::HttpReply> reply = other->nextHttpResponse();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->statusCode, 200);
    };
    const struct
    {
        const char *name;
        // The road for a peer that reads, and for one that reads nothing.
        bool isForReader;
        bool isForNonReader;
        std::function<void(TestClient &client, const QByteArray &userSessionId)> end;
    } roads[] {
        {"the peer leaves", true, true,
         [](TestClient &client, const QByteArray &) {
             client.disconnectFromServer();
         }},
        {"the peer's close frame", true, true,
         [](TestClient &client, const QByteArray &) {
             client.sendWebSocketFrame(Close, QByteArray("\x03\xe8", 2));
         }},
        {"a logout", true, true,
         [&](TestClient &, const QByteArray &userSessionId) {
             logout(userSessionId);
         }},
        {"the session ends", true, true,
         [this](TestClient &, const QByteArray &userSessionId) {
             endSession(userSessionId);
         }},
        {"an unfinished frame", true, true,
         [&](TestClient &client, const QByteArray &) {
             client.sendRaw(unfinishedFrame);
         }},
        {"pings unanswered", true, true,
         [](TestClient &, const QByteArray &) {
         }},
        // Answered blindly, so that only the stall ends it.
        {"nothing taken for a minute", false, true,
         [this](TestClient &client, const QByteArray &) {
             for (qint64 elapsed = 0; elapsed < HttpServerLimits().writeStallTimeoutMillis;
                  elapsed += WebFaceLimits::pingIntervalMillis) {
                 m_clock.advance(WebFaceLimits::pingIntervalMillis);
                 settle(150);
                 client.sendWebSocketFrame(Pong, QByteArray());
             }
         }},
    };
    // The socket worker threads and their descriptors come with the first.
    {
        const auto first = upgradedClient(createWebSession(m_aliceId));
        ASSERT_TRUE(first);
        first->disconnectFromServer();
        ASSERT_TRUE(waitForEveryWebSocketReleased());
    }
    for (const auto &road : roads) {
        for (const bool reads : {true, false}) {
            if (!(reads ? road.isForReader : road.isForNonReader))
                continue;
            SCOPED_TRACE(std::string(road.name)
                         + (reads ? ", a reading peer" : ", a peer that reads nothing"));
            for (int i = 0; i <= cap; ++i) {
                const int socketsBefore = openSocketCount();
                const QByteArray userSessionId = createWebSession(m_aliceId);
                auto client = upgradedClient(userSessionId);
                ASSERT_TRUE(client) << "WebSocket " << i + 1;
                if (!reads) {
                    client->stopReading();
                    const QString text(1024 * 1024, QLatin1Char('m'));
                    while (budget.used() < 512 * 1024) {
                        post(m_bobId, m_workshopId, text);
                        settle(50);
                    }
                    ASSERT_TRUE(client->waitUntilTheServerIsBackedUp());
                }
                road.end(*client, userSessionId);
                // Past whatever deadline the road has: the socket may not
                // wait for its peer.
                for (int step = 0; step < 30
                     && !waitUntil([&] { return webSocketServer()->socketCount() == 0; }, 300);
                     ++step) {
                    m_clock.advance(10000);
                }
                ASSERT_TRUE(waitForEveryWebSocketReleased()) << "WebSocket " << i + 1;
                EXPECT_TRUE(waitUntil([&] { return budget.used() == 0; })) << budget.used();
                client.reset();
                EXPECT_TRUE(waitUntil([&] { return openSocketCount() == socketsBefore; }))
                    << openSocketCount() - socketsBefore << " sockets left";
            }
        }
    }
    // A WebSocket in its upgrade, the one that has waited longest to
    // authenticate when descriptors run out, is let go as well.
    for (int i = 0; i <= cap; ++i) {
        const auto client = connectedClient();
        ASSERT_TRUE(client);
        client->sendRaw(upgradeRequestLine + "Host: 127.0.0.1\r\n");
        ASSERT_TRUE(waitUntil([&] { return webSocketServer()->socketCount() == 1; }));
        m_server->portAdmission()->onDescriptorsExhausted();
        EXPECT_TRUE(client->waitForDisconnected());
        ASSERT_TRUE(waitForEveryWebSocketReleased());
    }
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, QStringLiteral("Too many WebSocket")), 0);
    EXPECT_GT(deletionDelay.delayedCount(), 0);
}

// A socket that reports the same peer as every other of its kind, as
// sockets whose peers the system could not name all do.
class SamePeerSocket : public QTcpSocket
{
public:
    bool setSocketDescriptor(qintptr descriptor, SocketState state, OpenMode mode) override
    {
        if (!QTcpSocket::setSocketDescriptor(descriptor, state, mode))
            return false;
        setPeerAddress(QHostAddress(QStringLiteral("192.0.2.7")));
        setPeerPort(4242);
        return true;
    }
};

class SamePeerListener : public QTcpServer
{
protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new SamePeerSocket;
        socket->setSocketDescriptor(descriptor, QAbstractSocket::ConnectedState,
                                    QIODevice::ReadWrite);
        addPendingConnection(socket);
    }
};

// Two upgrades whose sockets report one peer address and port each keep
// their own deadline and their own socket: the one that finishes opens its
// WebSocket and stays served when the other's time runs out.
TEST_F(WebSocketEventsTest, UpgradesOfOneReportedPeerKeepTheirOwnSockets)
{
    SamePeerListener listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    QTcpSocket unfinished;
    QTcpSocket finished;
    for (QTcpSocket *client : {&unfinished, &finished}) {
        client->connectToHost(QHostAddress::LocalHost, listener.serverPort());
        ASSERT_TRUE(waitUntil([&] { return listener.hasPendingConnections(); }));
        QTcpSocket *socket = listener.nextPendingConnection();
        ASSERT_EQ(socket->peerPort(), 4242);
        ASSERT_TRUE(m_server->portAdmission()->admit(socket));
        webSocketServer()->addSocket(socket);
        settle(50);
    }
    unfinished.write(upgradeRequestLine + upgradeHeaderLines);
    finished.write(upgradeRequestLine + upgradeHeaderLines
                   + "Cookie: " + cookieOf(createWebSession(m_aliceId)) + "\r\n\r\n");
    QByteArray received;
    QObject::connect(&finished, &QIODevice::readyRead, &finished,
                     [&] { received += finished.readAll(); });
    ASSERT_TRUE(waitUntil([&] { return webSocketServer()->openConnectionCount() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return received.startsWith("HTTP/1.1 101"); }))
        << received.constData();

    m_clock.advance(WebFaceLimits::upgradeTimeoutMillis - GreenTimerContext::kTickMillis);
    settle(150);
    EXPECT_EQ(unfinished.state(), QAbstractSocket::ConnectedState);
    m_clock.advance(GreenTimerContext::kTickMillis);
    EXPECT_TRUE(waitUntil([&] { return unfinished.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, QStringLiteral("The WebSocket upgrade from")), 1);

    const qint64 id = post(m_bobId, m_workshopId, QStringLiteral("still served"));
    EXPECT_TRUE(waitUntil([&] { return received.contains(QByteArray::number(id)); }));
    EXPECT_EQ(finished.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(webSocketServer()->openConnectionCount(), 1);
    EXPECT_EQ(webSocketServer()->socketCount(), 1);
    finished.abort();
    EXPECT_TRUE(waitForEveryWebSocketReleased());
}

// An upgrade must be whole within ten seconds of its hand-over, and its head
// keep to an HTTP head's bounds, else the socket is closed (and its slot
// comes back); a head at the bounds is served.
TEST_F(WebSocketEventsTest, UpgradeNotWholeInTimeOrInBoundsIsClosed)
{
    const QByteArray upgradeLines
        = upgradeHeaderLines + "Cookie: " + cookieOf(createWebSession(m_aliceId)) + "\r\n";
    const qint64 blockBound = HttpServerLimits::maxHeaderBlockSize;
    // Lines of padding that bring the header block, its empty last line
    // included, to that size.
    const auto paddedTo = [&](qint64 blockSize) {
        QByteArray padding;
        for (int i = 0; upgradeLines.size() + padding.size() + 2 < blockSize; ++i) {
            const QByteArray name = "X-Pad-" + QByteArray::number(i) + ": ";
            const qint64 left = blockSize - upgradeLines.size() - padding.size() - 2;
            const qint64 valueSize = qMin<qint64>(4000, left - name.size() - 2);
            padding += name + QByteArray(qMax<qint64>(valueSize, 1), 'p') + "\r\n";
        }
        return upgradeLines + padding + "\r\n";
    };
    const struct
    {
        const char *name;
        QByteArray sent;
        // -1: closed at once; 0: served.
        qint64 closedAfterMillis;
    } rows[] {
        {"head that never ends", upgradeRequestLine + upgradeLines,
         WebFaceLimits::upgradeTimeoutMillis},
        {"only the event path's request line begun", "GET /api/v1/events ",
         WebFaceLimits::upgradeTimeoutMillis},
        {"header block at its bound", upgradeRequestLine + paddedTo(blockBound), 0},
        {"header block past its bound", upgradeRequestLine + paddedTo(blockBound + 1), -1},
        {"request line past its bound",
         "GET /api/v1/events HTTP/1.1" + QByteArray(HttpServerLimits::maxLineSize, ' ') + "\r\n",
         -1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        logs().clear();
        const auto client = connectedClient();
        ASSERT_TRUE(client);
        client->sendRaw(row.sent);
        if (row.closedAfterMillis == 0) {
            const std::optional<halvex_test_client::HttpReply> reply = client->nextHttpResponse();
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->statusCode, 101);
            EXPECT_TRUE(waitUntil([&] { return webSocketServer()->openConnectionCount() == 1; }));
            expectStillServed(*client);
            client->disconnectFromServer();
        } else {
            if (row.closedAfterMillis > 0) {
                ASSERT_TRUE(waitUntil([&] { return webSocketServer()->socketCount() == 1; }));
                // Timers fire within half a tick of their time: one tick
                // short is too early.
                m_clock.advance(row.closedAfterMillis - GreenTimerContext::kTickMillis);
                settle(150);
                EXPECT_TRUE(client->isConnected());
                m_clock.advance(GreenTimerContext::kTickMillis);
            }
            EXPECT_TRUE(client->waitForDisconnected());
            EXPECT_EQ(client->bufferedByteCount(), 0);
            EXPECT_EQ(
                logs().countStartingWith(QtInfoMsg, QStringLiteral("The WebSocket upgrade from")),
                1);
        }
        EXPECT_TRUE(waitForEveryWebSocketReleased());
    }
}

// An upgrade the library refuses is answered and closed, and the close
// lingers while the peer still sends: by the lingering bounds alone. Past
// the upgrade's deadline it is neither refused a second time (logged and
// reset, cutting what the peer still reads) nor let go; at the lingering
// bound it goes, with its slot.
TEST_F(WebSocketEventsTest, RefusedUpgradeLingersByTheLingeringBoundsAlone)
{
    const LingeringRules lingering = HttpServerLimits().lingering;
    ASSERT_GT(lingering.totalMillis, WebFaceLimits::upgradeTimeoutMillis);
    const auto client = connectedClient();
    ASSERT_TRUE(client);
    client->sendRaw(upgradeRequestLine
                    + "Host: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                      "Sec-WebSocket-Version: 99\r\n\r\n");
    test_support::BarePeer peer(client->socket());
    ASSERT_TRUE(peer.isValid());
    ASSERT_TRUE(waitUntil([&] { return peer.hasTheServerShutItsSending(); }));
    const QList<QTcpSocket *> sockets = webSocketServer()->findChildren<QTcpSocket *>();
    ASSERT_EQ(sockets.size(), 1);
    const QPointer<QTcpSocket> serverEnd = sockets.first();
    const int serverDescriptor = int(serverEnd->socketDescriptor());

    const qint64 step = lingering.silenceMillis / 2;
    qint64 passed = 0;
    for (; passed + step < lingering.totalMillis; passed += step) {
        ASSERT_GT(peer.send("still sending"), 0);
        // Dropped before the clock moves on: the peer was never silent.
        ASSERT_TRUE(waitUntil([&] { return test_support::unreadBytesOf(serverDescriptor) == 0; }));
        settle(50);
        ASSERT_FALSE(serverEnd.isNull()) << "let go after " << passed << " ms";
        m_clock.advance(step);
    }
    m_clock.advance(lingering.totalMillis - passed + GreenTimerContext::kTickMillis);
    EXPECT_TRUE(waitUntil([&] { return serverEnd.isNull(); }));
    EXPECT_TRUE(waitForEveryWebSocketReleased());
    EXPECT_TRUE(waitUntil([&] { return peer.hasReadToTheEnd(); }));
    EXPECT_FALSE(peer.received().isEmpty());
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, QStringLiteral("The WebSocket upgrade from")),
              0);
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, QStringLiteral("The lingering connection from")),
              1);
}

// Posts of a binary client and of the engine reach the WebSockets of the
// room's members, each in a frame of its own, and nobody else's.
TEST_F(WebSocketEventsTest, FramesReachTheMembersOfTheRoomOnly)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    auto alice = openPeer(createWebSession(m_aliceId));
    auto bob = openPeer(createWebSession(m_bobId));
    auto carol = openPeer(createWebSession(m_carolId));
    ASSERT_TRUE(alice && bob && carol);
    const auto bobsClient = loggedInClient(QStringLiteral("bob"), QStringLiteral("b-secret"));
    ASSERT_TRUE(bobsClient);

    QList<qint64> posted;
    for (const qint64 roomId : {m_privateRoomId, m_workshopId}) {
        bobsClient->send(client_server_protocol::CreateTextMessageRequest(
            bobsClient->nextRequestId(), roomId, 0, TextMessageType::Regular,
            TextMarkupType::TextPlain, QStringLiteral("from the binary client"), QByteArray()));
        const auto response
            = bobsClient->expectPassingOver<client_server_protocol::CreateTextMessageResponse>();
        ASSERT_TRUE(response);
        posted.append(response->createdTextMessageId());
    }
    posted.append(post(m_carolId, m_loungeId, QStringLiteral("from the engine")));
    const qint64 privatePost = posted[0], workshopPost = posted[1], loungePost = posted[2];

    const struct
    {
        const char *name;
        WebSocketPeer *peer;
        QList<qint64> frames;
    } rows[] {
        {"alice", alice.get(), {workshopPost, loungePost}},
        {"bob", bob.get(), {privatePost, workshopPost}},
        {"carol", carol.get(), {privatePost, loungePost}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        for (const qint64 id : row.frames)
            EXPECT_EQ(nextFrameIds(*row.peer), QList<qint64>({id}));
        EXPECT_TRUE(row.peer->expectNothing(quietMs));
    }
}

// Messages saved in bulk (not newly written) come too, one frame per room
// in the order of the rooms' first messages.
TEST_F(WebSocketEventsTest, BulkSavedMessagesComeInOneFramePerRoom)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    auto alice = openPeer(createWebSession(m_aliceId));
    auto carol = openPeer(createWebSession(m_carolId));
    ASSERT_TRUE(alice && carol);
    const QList<TextMessage> saved {newMessage(m_bobId, m_workshopId, QStringLiteral("w1")),
                                    newMessage(m_carolId, m_loungeId, QStringLiteral("l1")),
                                    newMessage(m_bobId, m_privateRoomId, QStringLiteral("p1")),
                                    newMessage(m_aliceId, m_workshopId, QStringLiteral("w2"))};
    m_engine->textMessageEngine()->saveTextMessages(saved);

    const qint64 w1 = saved[0].textMessageId(), l1 = saved[1].textMessageId();
    const qint64 p1 = saved[2].textMessageId(), w2 = saved[3].textMessageId();
    EXPECT_EQ(nextFrameIds(*alice), QList<qint64>({w1, w2}));
    EXPECT_EQ(nextFrameIds(*alice), QList<qint64>({l1}));
    EXPECT_EQ(nextFrameIds(*carol), QList<qint64>({l1}));
    EXPECT_EQ(nextFrameIds(*carol), QList<qint64>({p1}));
    EXPECT_TRUE(alice->expectNothing(quietMs));
    EXPECT_TRUE(carol->expectNothing(quietMs));
}

// Only a cookie of that exact name naming a live session lets a WebSocket
// in; no log line shows a value of it.
TEST_F(WebSocketEventsTest, TheSessionCookieAloneAuthenticates)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    const QByteArray live = createWebSession(m_aliceId);
    const QByteArray ended = createWebSession(m_aliceId);
    endSession(ended);
    const QByteArray unknown
        = QByteArray(halvex_server_core::UserSession::userSessionIdSize, '\x5a');
    QByteArray notHexValue = live.toHex();
    notHexValue[0] = 'g';
    const QByteArray notHex = "HalvexUserSessionId=" + notHexValue;
    const struct
    {
        const char *name;
        QByteArray cookieHeader;
        bool isAccepted;
        int criticalLines;
    } rows[] {
        {"no cookie", "", false, 0},
        {"unknown session", cookieOf(unknown), false, 0},
        {"ended session", cookieOf(ended), false, 0},
        {"value not hex", notHex, false, 1},
        {"name in other letter case", "halvexusersessionid=" + live.toHex(), false, 0},
        {"live session", cookieOf(live), true, 0},
        {"among other cookies", "theme=dark; " + cookieOf(live) + "; lang=en", true, 0},
        {"unknown first, live second", cookieOf(unknown) + "; " + cookieOf(live), true, 0},
        {"not hex first, live second", notHex + "; " + cookieOf(live), false, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        logs().clear();
        auto peer = peerWithCookie(row.cookieHeader);
        ASSERT_TRUE(peer);
        if (row.isAccepted) {
            ASSERT_TRUE(waitUntil([&] { return webSocketServer()->openConnectionCount() == 1; }));
            const qint64 id = post(m_bobId, m_workshopId, QStringLiteral("hello"));
            EXPECT_EQ(nextFrameIds(*peer), QList<qint64>({id}));
            finishPeer(*peer);
        } else {
            expectClosed(*peer, 1008, QStringLiteral("Authentication failed"));
        }
        EXPECT_TRUE(waitForEveryWebSocketReleased());
        EXPECT_EQ(logs().countStartingWith(QtCriticalMsg,
                                           QStringLiteral("Cannot parse userSessionIdHex:")),
                  row.criticalLines);
        const QString logText = logs().dump();
        for (const QByteArray &secret : {live, ended, unknown})
            EXPECT_FALSE(
                logText.contains(QString::fromLatin1(secret.toHex()), Qt::CaseInsensitive));
        EXPECT_FALSE(logText.contains(QString::fromLatin1(notHexValue)));
    }
}

// However the session ends, its WebSockets are closed with 1008 and the
// frames sent before still arrive first; another session of the same user
// is not touched unless it ends too.
TEST_F(WebSocketEventsTest, SessionEndClosesItsWebSocketsOnly)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    const struct
    {
        const char *name;
        std::function<void(qint64 userId, const QByteArray &userSessionId)> end;
        bool endsEverySessionOfTheUser;
    } rows[] {
        {"ended by the server",
         [this](qint64, const QByteArray &id) {
             m_server->userSessionPool()->userSessionById(id)->end();
         },
         false},
        {"logout over the Web API",
         [this](qint64, const QByteArray &id) {
             const CurlRun run
                 = runCurl({"-X", "POST", "-H", QString::fromLatin1("Cookie: " + cookieOf(id)),
                            url(QStringLiteral("/api/v1/logout"))});
             EXPECT_EQ(run.exitCode, 0) << run.err.constData();
         },
         false},
        {"user suspended", [this](qint64 userId, const QByteArray &) { suspendUser(userId); },
         true},
    };
    int rowNumber = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const qint64 userId
            = createUser(QStringLiteral("user%1").arg(++rowNumber), QStringLiteral("secret"));
        const qint64 roomId
            = createRoom(QStringLiteral("Room %1").arg(rowNumber), {userId, m_bobId});
        const QByteArray ending = createWebSession(userId);
        const QByteArray staying = createWebSession(userId);
        auto first = openPeer(ending);
        auto second = openPeer(ending);
        auto other = openPeer(staying);
        ASSERT_TRUE(first && second && other);

        const qint64 lastNews = post(m_bobId, roomId, QStringLiteral("before the end"));
        row.end(userId, ending);
        for (WebSocketPeer *peer : {first.get(), second.get()}) {
            EXPECT_EQ(nextFrameIds(*peer), QList<qint64>({lastNews}));
            expectClosed(*peer, 1008, QStringLiteral("Session ended"));
        }
        EXPECT_EQ(nextFrameIds(*other), QList<qint64>({lastNews}));
        if (row.endsEverySessionOfTheUser) {
            expectClosed(*other, 1008, QStringLiteral("Session ended"));
        } else {
            const qint64 later = post(m_bobId, roomId, QStringLiteral("after the end"));
            EXPECT_EQ(nextFrameIds(*other), QList<qint64>({later}));
            finishPeer(*other);
        }
        EXPECT_TRUE(waitForEveryWebSocketReleased());
    }
}

// Every ping counts as activity of the session, so a web session outlives
// its timeout while its WebSocket is open; once closed, it expires.
TEST_F(WebSocketEventsTest, OpenWebSocketKeepsItsWebSessionAlive)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    const QByteArray userSessionId = createWebSession(m_aliceId);
    const qint64 timeoutMillis = qint64(m_server->settings().webApiSessionTimeoutInSec()) * 1000;
    auto peer = openPeer(userSessionId, WebSocketPeer::Pings::AnsweredAndReported);
    ASSERT_TRUE(peer);
    const auto lastAccessed = [&] {
        const halvex_server_core::UserSession *session
            = m_server->userSessionPool()->userSessionById(userSessionId);
        return session ? session->userSessionExpirer()->lastAccessedByClientUtcMillis() : -1;
    };
    const auto isAccessedNow = [&] { return lastAccessed() == m_clock.utcMillis(); };
    ASSERT_TRUE(advanceToFirstPing(isAccessedNow));
    for (qint64 elapsed = 0; elapsed <= 2 * timeoutMillis;
         elapsed += WebFaceLimits::pingIntervalMillis) {
        if (elapsed > 0) {
            m_clock.advance(WebFaceLimits::pingIntervalMillis);
            ASSERT_TRUE(waitUntil(isAccessedNow)) << "no ping after " << elapsed << " ms";
        }
        // The answer is on its way before the clock moves on: the next step
        // passes the time the server gives it.
        const std::optional<WebSocketPeer::Report> answered = peer->next();
        ASSERT_TRUE(answered && answered->event == QLatin1String("ping"));
    }
    EXPECT_TRUE(m_server->userSessionPool()->userSessionById(userSessionId));
    EXPECT_TRUE(peer->expectNothing(quietMs));

    finishPeer(*peer);
    ASSERT_TRUE(waitForEveryWebSocketReleased());
    m_clock.advance(timeoutMillis + GreenTimerContext::kTickMillis);
    EXPECT_TRUE(
        waitUntil([&] { return !m_server->userSessionPool()->userSessionById(userSessionId); }));
}

// A peer that does not answer a ping within the time is cut off; one that
// answers stays.
TEST_F(WebSocketEventsTest, PeerThatDoesNotAnswerPingsIsCutOff)
{
    const QByteArray userSessionId = createWebSession(m_aliceId);
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "answering peer" : "silent peer");
        const auto client = upgradedClient(userSessionId);
        ASSERT_TRUE(client);
        ASSERT_TRUE(advanceToFirstPing([&] { return client->bufferedByteCount() > 0; }));
        const std::optional<WebSocketFrame> ping = client->nextWebSocketFrame();
        ASSERT_TRUE(ping);
        EXPECT_EQ(ping->opcode, Ping);
        if (answers)
            client->sendWebSocketFrame(Pong, ping->payload);
        // Timers fire within half a tick of their time: one tick short is too early.
        m_clock.advance(WebFaceLimits::pongTimeoutMillis - GreenTimerContext::kTickMillis);
        settle(150);
        EXPECT_TRUE(client->isConnected());
        m_clock.advance(GreenTimerContext::kTickMillis);
        if (answers) {
            settle(150);
            EXPECT_TRUE(client->isConnected());
            client->disconnectFromServer();
        } else {
            EXPECT_TRUE(client->waitForDisconnected());
        }
        EXPECT_TRUE(waitForEveryWebSocketReleased());
    }
}

// What a peer sends is ignored up to the cap; a larger message closes the
// socket with 1009.
TEST_F(WebSocketEventsTest, IncomingMessagesAreCapped)
{
    const QByteArray userSessionId = createWebSession(m_aliceId);
    const qsizetype cap = qsizetype(WebFaceLimits::maxIncomingMessageSize);
    const struct
    {
        const char *name;
        int opcode;
        qsizetype size;
        bool staysOpen;
    } rows[] {
        {"short text", Text, 10, true},
        {"text at the cap", Text, cap, true},
        {"text above the cap", Text, cap + 1, false},
        {"binary above the cap", Binary, cap + 1, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto client = upgradedClient(userSessionId);
        ASSERT_TRUE(client);
        client->sendWebSocketFrame(row.opcode, QByteArray(row.size, 'x'));
        if (row.staysOpen) {
            expectStillServed(*client);
            client->disconnectFromServer();
        } else {
            const std::optional<WebSocketFrame> frame = client->nextWebSocketFrame();
            ASSERT_TRUE(frame);
            EXPECT_EQ(frame->opcode, Close);
            EXPECT_EQ(frame->payload.left(2), QByteArray("\x03\xf1", 2)); // 1009
            EXPECT_TRUE(client->waitForDisconnected());
        }
        EXPECT_TRUE(waitForEveryWebSocketReleased());
    }
}

// A peer that reads nothing is cut off once the unsent frames pass the
// bound, while a reading peer of the same session gets every frame.
TEST_F(WebSocketEventsTest, UnsentBacklogCutsOffAPeerThatDoesNotRead)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    const QByteArray userSessionId = createWebSession(m_aliceId);
    auto reading = openPeer(userSessionId);
    ASSERT_TRUE(reading);
    const auto stalled = upgradedClient(userSessionId);
    ASSERT_TRUE(stalled);
    stalled->stopReading();

    const QString text(512 * 1024, QLatin1Char('m'));
    const int maxPosts = int(8 * WebFaceLimits::maxBacklogBytes / text.size());
    QList<qint64> posted;
    while (webSocketServer()->openConnectionCount() == 2 && posted.size() < maxPosts) {
        posted.append(post(m_bobId, m_workshopId, text));
        EXPECT_EQ(nextFrameIds(*reading), QList<qint64>({posted.last()}));
    }
    EXPECT_EQ(webSocketServer()->openConnectionCount(), 1) << posted.size() << " frames";
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, QStringLiteral("The WebSocket peer")), 1)
        << qPrintable(logs().dump());
    EXPECT_GT(posted.size() * text.size(), WebFaceLimits::maxBacklogBytes);
    EXPECT_TRUE(waitForEveryWebSocketReleased(1));
}

// A frame the peer begins must keep arriving as an HTTP body must: 30 s
// without a byte ends it. One finished in time leaves the WebSocket open;
// one left unfinished closes it with 1008.
TEST_F(WebSocketEventsTest, FrameLeftUnfinishedClosesTheWebSocket)
{
    const QByteArray userSessionId = createWebSession(m_aliceId);
    const QByteArray frame = TestClient::webSocketFrame(Text, QByteArray(4000, 'x'));
    // The header (2 bytes, 2 of length, 4 of mask) and 2 KiB of the payload.
    const qsizetype begun = 8 + 2048;
    const qint64 deadline = HttpServerLimits().bodyArrival.silenceMillis;
    for (const bool finishes : {true, false}) {
        SCOPED_TRACE(finishes ? "finished in time" : "left unfinished");
        const auto client = upgradedClient(userSessionId);
        ASSERT_TRUE(client);
        client->sendRaw(frame.left(begun));
        settle(150);
        // Timers fire within half a tick of their time: one tick short is too
        // early. The heartbeat's ping is due with the deadline, not before.
        m_clock.advance(deadline - GreenTimerContext::kTickMillis);
        settle(150);
        EXPECT_EQ(client->bufferedByteCount(), 0);
        if (finishes) {
            client->sendRaw(frame.mid(begun));
            settle(150);
            m_clock.advance(GreenTimerContext::kTickMillis);
            const std::optional<WebSocketFrame> ping = client->nextWebSocketFrame();
            ASSERT_TRUE(ping);
            EXPECT_EQ(ping->opcode, Ping);
            client->sendWebSocketFrame(Pong, ping->payload);
            settle(150);
            expectStillServed(*client);
            client->disconnectFromServer();
        } else {
            m_clock.advance(GreenTimerContext::kTickMillis);
            std::optional<WebSocketFrame> close = client->nextWebSocketFrame();
            if (close && close->opcode == Ping)
                close = client->nextWebSocketFrame();
            ASSERT_TRUE(close);
            EXPECT_EQ(close->opcode, Close);
            EXPECT_EQ(close->payload, QByteArray("\x03\xf0", 2) + "Frame not finished in time"); // 1008
            client->disconnectFromServer();
        }
        EXPECT_TRUE(waitForEveryWebSocketReleased());
    }
}

// A frame whose bytes never fall silent must still be whole within 30 s and
// a second per KiB of the largest frame taken (about 34 s).
TEST_F(WebSocketEventsTest, FrameNeverSilentYetTooSlowClosesTheWebSocket)
{
    const auto client = upgradedClient(createWebSession(m_aliceId));
    ASSERT_TRUE(client);
    const QByteArray frame = TestClient::webSocketFrame(Text, QByteArray(4000, 'x'));
    const qint64 deadline
        = HttpServerLimits().bodyArrival.wholeWithinMillis(WebFaceLimits::maxIncomingFrameSize);
    const qint64 trickleMillis = 20000;
    const qsizetype begun = 8 + 2048;
    client->sendRaw(frame.left(begun));
    settle(150);
    m_clock.advance(trickleMillis);
    client->sendRaw(frame.mid(begun, 1));
    settle(150);
    // Timers fire within half a tick of their time: one tick short is too
    // early. The heartbeat's ping has come by then, nothing else.
    m_clock.advance(deadline - trickleMillis - GreenTimerContext::kTickMillis);
    settle(150);
    while (client->bufferedByteCount() > 0) {
        const std::optional<WebSocketFrame> ping = client->nextWebSocketFrame();
        ASSERT_TRUE(ping);
        EXPECT_EQ(ping->opcode, Ping);
        client->sendWebSocketFrame(Pong, ping->payload);
    }
    m_clock.advance(GreenTimerContext::kTickMillis);
    const std::optional<WebSocketFrame> close = client->nextWebSocketFrame();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->opcode, Close);
    EXPECT_EQ(close->payload, QByteArray("\x03\xf0", 2) + "Frame not finished in time"); // 1008
    client->disconnectFromServer();
    EXPECT_TRUE(waitForEveryWebSocketReleased());
}

// A peer that reads nothing, yet sends a pong at every ping, is cut off once
// it has taken nothing of its backlog for a minute. The backlog is drawn
// from the server's memory budget and given back when the peer goes.
TEST_F(WebSocketEventsTest, PeerThatTakesNothingForAMinuteIsCutOff)
{
    const QByteArray userSessionId = createWebSession(m_aliceId);
    const auto stalled = upgradedClient(userSessionId);
    ASSERT_TRUE(stalled);
    stalled->stopReading();
    const MemoryBudget &budget = memoryBudget();
    // Until the loopback's buffers are full and frames wait in the server,
    // well below the backlog bound.
    const QString text(256 * 1024, QLatin1Char('m'));
    for (int posts = 0; budget.used() < 512 * 1024; ++posts) {
        ASSERT_LT(posts * text.size(), WebFaceLimits::maxBacklogBytes);
        post(m_bobId, m_workshopId, text);
        settle(100);
    }
    ASSERT_TRUE(stalled->waitUntilTheServerIsBackedUp());

    const qint64 timeout = HttpServerLimits().writeStallTimeoutMillis;
    for (qint64 elapsed = WebFaceLimits::pingIntervalMillis; elapsed < timeout;
         elapsed += WebFaceLimits::pingIntervalMillis) {
        m_clock.advance(WebFaceLimits::pingIntervalMillis);
        settle(150);
        stalled->sendWebSocketFrame(Pong, QByteArray());
    }
    m_clock.advance(timeout - WebFaceLimits::pingIntervalMillis - GreenTimerContext::kTickMillis);
    settle(150);
    EXPECT_TRUE(stalled->isConnected());
    m_clock.advance(GreenTimerContext::kTickMillis);
    // The peer, reading nothing, cannot see the close itself.
    EXPECT_TRUE(waitForEveryWebSocketReleased());
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, QStringLiteral("The WebSocket peer")), 1)
        << qPrintable(logs().dump());
    // The connection's account goes with its children, just after the
    // connection has announced its end on its own thread.
    EXPECT_TRUE(waitUntil([&] { return budget.used() == 0; })) << budget.used();
}

// Frames wait in the outgoing gate behind the messages that wait there for
// the storage's commit, and are dropped with them on a rollback.
TEST_F(WebSocketEventsTest, FramesWaitForTheCommitAndDropWithARollback)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    auto alice = openPeer(createWebSession(m_aliceId));
    ASSERT_TRUE(alice);
    const auto bobsClient = loggedInClient(QStringLiteral("bob"), QStringLiteral("b-secret"));
    ASSERT_TRUE(bobsClient);
    settleDataSync();
    bobsClient->messagesWithin(200);
    tcp_connection::OutgoingMessageGate *gate
        = m_server->tcpConnectionPool()->outgoingMessageGate();
    // A commit that does not come: only the test releases what waits.
    QObject::disconnect(m_engine, &engine::Engine::writesCommitted, gate,
                        &tcp_connection::OutgoingMessageGate::release);
    gate->setHoldCondition([] { return true; });

    const qint64 id = post(m_bobId, m_workshopId, QStringLiteral("held"));
    EXPECT_TRUE(alice->expectNothing(quietMs));
    EXPECT_TRUE(bobsClient->expectSilence(0));
    gate->release();
    EXPECT_EQ(nextFrameIds(*alice), QList<qint64>({id}));
    EXPECT_TRUE(bobsClient->expect<client_server_protocol::TextMessageCreatedEvent>());

    // Rolled back, the message never was: its frame is dropped, and the
    // next one comes as usual.
    post(m_bobId, m_workshopId, QStringLiteral("rolled back"));
    gate->discardAfterRollBack(storage::StorageFailureCause::Other);
    const qint64 nextId = post(m_aliceId, m_workshopId, QStringLiteral("next"));
    gate->release();
    EXPECT_EQ(nextFrameIds(*alice), QList<qint64>({nextId}));
}

// Beside greedy peers, with a budget of 4 MiB.
class WebSocketBudgetTest : public WebSocketEventsTest
{
protected:
    halvex_server_core::HalvexServerSettings serverSettings() override
    {
        halvex_server_core::HalvexServerSettings settings = WebSocketEventsTest::serverSettings();
        settings.setWebMemoryBudgetBytes(4 * mebibyte);
        return settings;
    }

    // The next text frame, with the pings before it answered.
    static std::optional<WebSocketFrame> nextTextFrame(TestClient &client)
    {
        for (;;) {
            std::optional<WebSocketFrame> frame = client.nextWebSocketFrame();
            if (!frame || frame->opcode != Ping)
                return frame;
            client.sendWebSocketFrame(Pong, frame->payload);
        }
    }
};

// Authenticated peers send the start of large bodies and spend the budget;
// reading pauses on them, the largest holders first. Small holders take it
// past the limit. Meanwhile a small post is served, and its frame reaches
// an idle WebSocket, which stays open: each keeps its share; a frame larger
// than that waits (and goes before the close if its session ends). A body
// that waits for memory keeps its deadline: 30 s without a byte taken
// answers it 408, and the memory comes back, and with it the frame.
TEST_F(WebSocketBudgetTest, GreedyBodiesWaitWhileASmallPostAndAnIdleWebSocketAreServed)
{
    const auto webSocket = upgradedClient(createWebSession(m_aliceId));
    ASSERT_TRUE(webSocket);
    const QByteArray endingSession = createWebSession(m_aliceId);
    const auto ending = upgradedClient(endingSession);
    ASSERT_TRUE(ending);
    const QByteArray bearer = "Authorization: Bearer " + createWebSession(m_bobId).toHex() + "\r\n";
    const auto postHead = [&](const QByteArray &target, const QByteArray &type, qint64 size) {
        return "POST " + target + " HTTP/1.1\r\n" + bearer + "Content-Type: " + type
            + "\r\nContent-Length: " + QByteArray::number(size) + "\r\n\r\n";
    };
    const MemoryBudget &budget = memoryBudget();
    std::vector<std::unique_ptr<TestClient>> greedy;
    for (int i = 0; i < 3; ++i) {
        greedy.push_back(connectedClient());
        ASSERT_TRUE(greedy.back());
        greedy.back()->sendRaw(
            postHead("/api/v1/notes", "text/plain", WebFaceLimits::maxJsonBodySize)
            + QByteArray(2 * mebibyte, 'g'));
    }
    ASSERT_TRUE(waitUntil([&] { return budget.refusalCount() > 0; }));
    settle(300);
    EXPECT_GE(budget.used(), budget.limit() * 3 / 4);
    // Logins that send all but their last byte, each within the share
    // everyone keeps, take the budget past its limit.
    const qint64 loginBound = WebFaceLimits::maxLoginBodySize;
    for (int i = 0; i < 20; ++i) {
        greedy.push_back(connectedClient());
        ASSERT_TRUE(greedy.back());
        greedy.back()->sendRaw("POST /api/v1/login HTTP/1.1\r\nContent-Type: application/json\r\n"
                               "Content-Length: "
                               + QByteArray::number(loginBound) + "\r\n\r\n"
                               + QByteArray(loginBound - 1, ' '));
    }
    ASSERT_TRUE(waitUntil([&] { return budget.used() > budget.limit(); })) << budget.used();

    const auto poster = connectedClient();
    ASSERT_TRUE(poster);
    const QByteArray json = R"({"content": "small"})";
    poster->sendRaw(postHead("/api/v1/rooms/" + QByteArray::number(m_workshopId) + "/messages",
                             "application/json", json.size())
                    + json);
    const std::optional<halvex_test_client::HttpReply> posted = poster->nextHttpResponse();
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->statusCode, 200) << posted->body.constData();
    for (TestClient *client : {webSocket.get(), ending.get()}) {
        const std::optional<WebSocketFrame> frame = nextTextFrame(*client);
        ASSERT_TRUE(frame);
        EXPECT_EQ(idsOfFrame(QString::fromUtf8(frame->payload)).size(), 1);
    }
    // A frame larger than the share waits for memory, the WebSocket open;
    // when its session ends, it goes before the close.
    const qint64 largeId = post(m_bobId, m_workshopId, QString(300 * 1024, QLatin1Char('w')));
    settle(quietMs);
    EXPECT_EQ(webSocket->bufferedByteCount(), 0);
    EXPECT_EQ(ending->bufferedByteCount(), 0);
    endSession(endingSession);
    const std::optional<WebSocketFrame> beforeClose = nextTextFrame(*ending);
    ASSERT_TRUE(beforeClose);
    EXPECT_EQ(idsOfFrame(QString::fromUtf8(beforeClose->payload)), QList<qint64>({largeId}));
    const std::optional<WebSocketFrame> close = ending->nextWebSocketFrame();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->payload, QByteArray("\x03\xf0", 2) + "Session ended"); // 1008
    ending->disconnectFromServer();

    const qint64 silence = HttpServerLimits().bodyArrival.silenceMillis;
    m_clock.advance(silence - GreenTimerContext::kTickMillis);
    settle(150);
    for (const auto &client : greedy)
        EXPECT_TRUE(client->isConnected());
    m_clock.advance(GreenTimerContext::kTickMillis);
    for (const auto &client : greedy) {
        const std::optional<halvex_test_client::HttpReply> reply = client->nextHttpResponse();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->statusCode, 408);
    }
    const std::optional<WebSocketFrame> large = nextTextFrame(*webSocket);
    ASSERT_TRUE(large);
    EXPECT_EQ(idsOfFrame(QString::fromUtf8(large->payload)), QList<qint64>({largeId}));
    EXPECT_TRUE(waitUntil([&] { return budget.used() < budget.guaranteedShare(); }))
        << budget.used();

    EXPECT_EQ(webSocketServer()->openConnectionCount(), 1);
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, QStringLiteral("The WebSocket peer")), 0);
    const qint64 id = post(m_bobId, m_workshopId, QStringLiteral("after the greedy"));
    const std::optional<WebSocketFrame> later = nextTextFrame(*webSocket);
    ASSERT_TRUE(later);
    EXPECT_EQ(idsOfFrame(QString::fromUtf8(later->payload)), QList<qint64>({id}));
}

} // namespace
