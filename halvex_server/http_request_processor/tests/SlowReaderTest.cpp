#include "WebApiFilesFixture.h"

#include "impl/websockets/WebSocketServer.h"

#include "HttpServer.h"
#include "HttpServerLimits.h"
#include "LingeringDeadline.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"
#include "text_messages/TextMessageProperties.h"

#include "prime/GreenTimerContext.h"
#include "test_support/BarePeer.h"
#include "test_support/ProcessSockets.h"
#include "test_support/WaitUntil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace {

using halvex_test_client::HttpReply;
using halvex_test_client::TestClient;
using halvex_test_client::WebSocketFrame;
using persistent_data_entities::TextMarkupType;
using persistent_data_entities::TextMessageProperties;
using persistent_data_entities::TextMessageType;
using test_support::waitUntil;

using enum halvex_test_client::WebSocketOpcode;

// Clients that take an answer followed by a close slowly, through a small
// receive buffer, as a script, a proxy or a phone on a poor line does: the
// server's system holds megabytes of the answer once the server has
// written it out, and still when the lingering bounds pass.
class SlowReaderTest : public WebApiFilesFixture
{
protected:
    // What the server is to send, started on the client's connection; what
    // checks, once the client has read to the end, that all of it came.
    using Answer = std::function<std::function<void(TestClient &client)>(TestClient &client)>;

    // An attachment of alice's of that size, fetched by the request whose
    // request line and headers are given (the Authorization header and the
    // empty line are added).
    Answer download(qint64 size, const QByteArray &requestHead)
    {
        return [this, size, requestHead](TestClient &client) {
            const QString fileName = QStringLiteral("slow-%1.bin").arg(++m_downloads);
            const qint64 attachmentId
                = storedAttachment(m_roomA, fileName, patternBytes(m_downloads, size));
            const QByteArray credentials = QByteArray("alice:") + password;
            client.sendRaw(QByteArray(requestHead)
                               .replace("PATH", downloadPath(attachmentId, fileName).toUtf8())
                           + "Authorization: Basic " + credentials.toBase64() + "\r\n\r\n");
            const qint64 seed = m_downloads;
            return std::function<void(TestClient &)>([size, seed](TestClient &reader) {
                const std::optional<HttpReply> reply = reader.nextHttpResponse();
                ASSERT_TRUE(reply);
                EXPECT_EQ(reply->statusCode, 200);
                EXPECT_EQ(reply->body.size(), size);
                EXPECT_TRUE(reply->body == patternBytes(seed, size));
                EXPECT_EQ(reader.bufferedByteCount(), 0);
            });
        };
    }

    // alice's WebSocket, with frames of so many messages of a MiB each
    // queued for it, closed by the server as her session ends.
    Answer webSocketClosedByTheServer(int messageCount)
    {
        return [this, messageCount](TestClient &client) {
            const QByteArray userSessionId = createWebSession(m_alice);
            client.sendRaw("GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                           "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                           "Sec-WebSocket-Version: 13\r\nCookie: HalvexUserSessionId="
                           + userSessionId.toHex() + "\r\n\r\n");
            const std::optional<HttpReply> upgrade = client.nextHttpResponse();
            EXPECT_TRUE(upgrade && upgrade->statusCode == 101);
            EXPECT_TRUE(
                waitUntil([this] { return webSocketServer()->openConnectionCount() == 1; }));
            client.stopReading();
            QStringList texts;
            for (int i = 0; i < messageCount; ++i) {
                texts.append(QString(int(mebibyte), QChar(u'a' + i)));
                m_engine->textMessageEngine()->createNewTextMessage(
                    m_bob, m_roomA, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                    texts.last(), TextMessageProperties());
            }
            m_server->userSessionPool()->userSessionById(userSessionId)->end();
            EXPECT_TRUE(waitUntil(
                [&] { return !m_server->userSessionPool()->userSessionById(userSessionId); }));
            return std::function<void(TestClient &)>([texts](TestClient &reader) {
                for (const QString &text : texts) {
                    // The library cuts a message into frames of 512 KiB.
                    std::optional<WebSocketFrame> frame = reader.nextWebSocketFrame();
                    ASSERT_TRUE(frame);
                    EXPECT_EQ(frame->opcode, Text);
                    QByteArray message = frame->payload;
                    while (!frame->isFinal) {
                        frame = reader.nextWebSocketFrame();
                        ASSERT_TRUE(frame);
                        EXPECT_EQ(frame->opcode, Continuation);
                        message += frame->payload;
                    }
                    const QJsonArray messages = QJsonDocument::fromJson(message)
                                                    .object()
                                                    .value(QLatin1String("data"))
                                                    .toObject()
                                                    .value(QLatin1String("messages"))
                                                    .toArray();
                    ASSERT_EQ(messages.size(), 1) << message.size() << " bytes";
                    EXPECT_TRUE(messages.first().toObject().value(QLatin1String("text")) == text);
                }
                const std::optional<WebSocketFrame> close = reader.nextWebSocketFrame();
                ASSERT_TRUE(close);
                EXPECT_EQ(close->opcode, Close);
                EXPECT_EQ(close->payload, QByteArray("\x03\xf0", 2) + "Session ended");
                EXPECT_EQ(reader.bufferedByteCount(), 0);
            });
        };
    }

    int m_downloads = 0;
};

// Each answer is followed by a close, which lingers: what the server has
// written reaches a reader that keeps taking it, however slowly and however
// long after the close (the clock passes half a minute while it reads, more
// than a WebSocket waits for a pong), and whatever the lingering bounds
// (both pass while the server's system still holds megabytes): then the
// closing alert and the end. A bound ends only the server's reading: its
// descriptor goes then, for a peer that takes nothing at all as well.
TEST_F(SlowReaderTest, AnswerBeforeACloseReachesASlowReaderWhole)
{
    // Each run in windows of the lingering log of its own, past the last
    // run's.
    static qint64 runs = 0;
    m_clock.advance(++runs * 100 * LingeringDeadline::windowMillis);
    const HttpServerLimits limits;
    const struct
    {
        const char *name;
        Answer answer;
        bool reads;
    } rows[] {
        {"a download with Connection: close",
         download(6 * mebibyte, "GET PATH HTTP/1.1\r\nHost: h\r\nConnection: close\r\n"), true},
        {"a download over HTTP/1.0", download(6 * mebibyte, "GET PATH HTTP/1.0\r\n"), true},
        {"a WebSocket closed by the server", webSocketClosedByTheServer(6), true},
        {"a download to a peer that takes nothing",
         download(mebibyte, "GET PATH HTTP/1.1\r\nHost: h\r\nConnection: close\r\n"), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        logs().clear();
        const auto client = connectedClient();
        ASSERT_TRUE(client);
        client->setReceiveBufferSize(64 * 1024);
        const int serverEnd = test_support::descriptorOfTheOtherEnd(client->socket());
        ASSERT_NE(serverEnd, -1);
        const auto expectWhole = row.answer(*client);
        client->stopReading();

        if (row.reads) {
            // A slice a second for half a minute of the clock.
            for (int second = 0; second < 30; ++second) {
                const qint64 taken = client->bufferedByteCount();
                ASSERT_TRUE(client->readSlowlyUntil([&] {
                    return client->bufferedByteCount() >= taken + TestClient::slowReadBytes;
                }));
                m_clock.advance(1000);
            }
            ASSERT_TRUE(client->readSlowlyUntil([&] {
                return test_support::hasShutItsSending(serverEnd) || !client->isConnected();
            }));
            ASSERT_TRUE(client->isConnected()) << "the server ended the connection "
                                               << client->bufferedByteCount() << " bytes into it";
        } else {
            ASSERT_TRUE(waitUntil([&] { return test_support::hasShutItsSending(serverEnd); }));
        }
        const qint64 heldAtTheShut = test_support::unsentBytesOf(serverEnd);
        SCOPED_TRACE(std::to_string(heldAtTheShut) + " bytes held by the server's system at the "
                     + "shut, " + std::to_string(client->bufferedByteCount()) + " read before");
        EXPECT_GE(heldAtTheShut, row.reads ? mebibyte : mebibyte / 2);

        m_clock.advance(limits.lingering.silenceMillis - GreenTimerContext::kTickMillis);
        settle(150);
        EXPECT_EQ(test_support::descriptorOfTheOtherEnd(client->socket()), serverEnd);
        m_clock.advance(limits.lingering.totalMillis);
        EXPECT_TRUE(waitUntil(
            [&] { return test_support::descriptorOfTheOtherEnd(client->socket()) == -1; }));
        EXPECT_TRUE(waitUntil([&] {
            return httpServer()->connectionCount() == 0 && webSocketServer()->socketCount() == 0;
        }));
        EXPECT_EQ(
            logs().countStartingWith(QtInfoMsg,
                                     "The lingering connection from 127.0.0.1 is closed: its peer "
                                     "sent nothing for 5000 ms and did not close ("),
            1);
        if (!row.reads)
            continue;

        client->resumeReading();
        ASSERT_TRUE(client->waitForDisconnected());
        EXPECT_TRUE(client->hasReadTheClosingAlert());
        expectWhole(*client);
    }
}

} // namespace
