#pragma once

#include "enumerations/ClientType.h"
#include "framework/NetworkMessage.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QSslSocket>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace client_server_protocol {
class HandshakeResponse;
class LoginResponse;
} // namespace client_server_protocol

namespace halvex_test_client {

// One HTTP response as it came over the wire.
struct HttpReply
{
    QByteArray statusLine; // "HTTP/1.1 200 OK"
    int statusCode = 0;
    // In arrival order, values trimmed.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first value of the header, its name compared ignoring case; null
    // when there is none.
    QByteArray header(const QByteArray &name) const;
};

// The frame opcodes the tests send and expect (RFC 6455, section 5.2).
enum WebSocketOpcode { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

// One WebSocket frame as it came over the wire, unmasked.
struct WebSocketFrame
{
    int opcode = 0; // a WebSocketOpcode
    bool isFinal = true;
    QByteArray payload;
};

// The client that end-to-end tests speak to the server with, over a real TLS
// socket on the loopback interface. It accepts any server certificate (the
// server's own is self-signed) and runs the caller's event loop while it
// waits, so a server living on the same thread keeps working.
//
// Waiting calls take a time limit that only guards against a hang: a passing
// test returns as soon as the awaited thing happens. A failed wait records a
// GoogleTest failure that says what was awaited and what came instead, and
// returns false or null.
//
//   TestClient client;
//   ASSERT_TRUE(client.connectTo(server.listeningHostPort().port()));
//   client.send(PingRequest(1, 42));
//   auto response = client.expect<PingResponse>();
//   ASSERT_TRUE(response);
class TestClient
{
public:
    static constexpr int defaultTimeoutMs = 10000;
    static constexpr int protocolVersion = 21;

    TestClient();
    ~TestClient();
    TestClient(const TestClient &) = delete;
    TestClient &operator=(const TestClient &) = delete;

    // The connection to come starts from this local address: any of
    // 127.0.0.0/8 reaches the server on 127.0.0.1, so a test's clients can
    // come from many sources. False when the address cannot be taken.
    bool bindLocalAddress(const QHostAddress &address);
    // Connects to 127.0.0.1, or to the address, and completes the TLS
    // handshake.
    bool connectTo(quint16 port, int timeoutMs = defaultTimeoutMs);
    bool connectTo(const QHostAddress &address, quint16 port, int timeoutMs = defaultTimeoutMs);
    // Connects without waiting: many clients can then handshake at once.
    void startConnecting(quint16 port);
    bool isEncrypted() const { return m_socket.isEncrypted(); }
    bool isConnected() const;

    // Encodes (never compressed), frames and writes one message.
    void send(const client_server_protocol::NetworkMessage &message);
    // Writes bytes as they are: frames cut anywhere, junk, forged headers.
    void sendRaw(const QByteArray &bytes);
    // The framed wire form of a message, for tests that cut or forge it.
    static QByteArray framed(const client_server_protocol::NetworkMessage &message);
    // The header of a frame that announces so many payload bytes (its
    // checksum 0), for tests that begin a frame and never end it.
    static QByteArray frameHeader(qint32 payloadLength);

    // Hand-shakes as a client of the server's protocol version; the answer.
    std::unique_ptr<client_server_protocol::HandshakeResponse>
    handshake(int timeoutMs = defaultTimeoutMs);
    // Logs in as a desktop client; the answer, whatever its status. Events
    // that arrive first are passed over.
    std::unique_ptr<client_server_protocol::LoginResponse>
    login(const QString &userName, const QString &password, int timeoutMs = defaultTimeoutMs);
    // The same as a client of the type whose device has the push token
    // (signed for production).
    std::unique_ptr<client_server_protocol::LoginResponse>
    login(const QString &userName, const QString &password,
          persistent_data_entities::ClientType clientType, const QString &clientDeviceToken,
          int timeoutMs = defaultTimeoutMs);
    // 1, 2, ... for the requests of this client.
    int nextRequestId() { return ++m_lastRequestId; }

    // The next message of type T, decoded (compressed or not).
    template<typename T>
    std::unique_ptr<T> expect(int timeoutMs = defaultTimeoutMs);
    // The next message of type T; messages of other types before it are
    // passed over (events that a test does not look at).
    template<typename T>
    std::unique_ptr<T> expectPassingOver(int timeoutMs = defaultTimeoutMs);
    // The answer to the request of the id: the next response that carries
    // the id, or the next ServerErrorEvent, with which the server refuses a
    // request that has no response of its own for errors. Other messages
    // before it are passed over.
    std::unique_ptr<client_server_protocol::NetworkMessage>
    expectAnswerTo(int requestId, int timeoutMs = defaultTimeoutMs);
    // The messages that arrived or arrive within the time, decoded, in order.
    std::vector<std::unique_ptr<client_server_protocol::NetworkMessage>> messagesWithin(int timeoutMs);
    // The next message, whatever its type.
    std::unique_ptr<client_server_protocol::NetworkMessage> nextMessage(int timeoutMs = defaultTimeoutMs);
    // True when no whole frame arrives within the time; for "nothing is sent"
    // checks keep it short.
    bool expectSilence(int timeoutMs);
    // The raw payload of the next frame, before decoding.
    QByteArray nextFramePayload(int timeoutMs = defaultTimeoutMs);

    // HTTP over the same socket (sendRaw writes the requests). The next
    // response: status line and headers, then as many body bytes as its
    // Content-Length says, or, without one, every byte up to the close of
    // the connection. Interim (1xx) answers come as responses of their own;
    // they, and answers to HEAD, have no body.
    std::optional<HttpReply> nextHttpResponse(bool isAnswerToHead = false,
                                              int timeoutMs = defaultTimeoutMs);
    // The server closes the connection without sending anything more: no
    // byte is left unread.
    bool expectHttpClose(int timeoutMs = defaultTimeoutMs);

    // WebSocket frames over the same socket, once an upgrade request (sent
    // by sendRaw) was answered 101. One final frame, masked with a fresh key
    // as a client must.
    void sendWebSocketFrame(int opcode, const QByteArray &payload);
    // The bytes of such a frame, for tests that cut it.
    static QByteArray webSocketFrame(int opcode, const QByteArray &payload);
    // The next frame of the server; null (and a failure) when none arrives.
    std::optional<WebSocketFrame> nextWebSocketFrame(int timeoutMs = defaultTimeoutMs);

    bool waitForDisconnected(int timeoutMs = defaultTimeoutMs);
    void disconnectFromServer();

    // Stop taking bytes from the network: the server's writes pile up.
    void stopReading();
    // Take them again, those waiting first.
    void resumeReading();
    // With reading stopped: waits until what the server sends stops
    // arriving, the system's buffers of both ends full, so that its sending
    // has stalled and a clock moved from now on counts the stall from its
    // last progress. False (and a failure) when bytes still arrive at the
    // timeout.
    bool waitUntilTheServerIsBackedUp(int timeoutMs = defaultTimeoutMs);
    // The system's receive buffer of the connection (SO_RCVBUF): a small one
    // takes little ahead of a reader that has stopped or reads slowly.
    void setReceiveBufferSize(int bytes);
    // With reading stopped: takes what has arrived, no more than
    // slowReadBytes at each look (one every few milliseconds), until the
    // condition holds, and stays stopped. False (and a failure) when it does
    // not hold in time.
    bool readSlowlyUntil(const std::function<bool()> &condition,
                         int timeoutMs = defaultTimeoutMs);
    static constexpr qint64 slowReadBytes = 16 * 1024;
    // Whether the server's TLS closing alert has come: its end was a clean
    // one, not a reset nor a close in the middle of the stream.
    bool hasReadTheClosingAlert() const { return m_hasReadTheClosingAlert; }
    // Received bytes not yet cut into frames, and frames not yet taken.
    qint64 bufferedByteCount() const { return m_inBuffer.size(); }

    QSslSocket &socket() { return m_socket; }

private:
    bool waitForFrame(int timeoutMs, QByteArray *payload);
    // Cuts the status line and header block off the received bytes.
    std::optional<HttpReply> takeHttpHead(int timeoutMs);
    // A whole frame from the start of the received bytes, taken; null when
    // it has not arrived whole yet.
    std::optional<WebSocketFrame> takeWebSocketFrame();
    void onReadyRead();

    QSslSocket m_socket;
    QByteArray m_inBuffer;
    bool m_isReading = true;
    bool m_hasReadTheClosingAlert = false;
    int m_lastRequestId = 0;
};

template<typename T>
std::unique_ptr<T> TestClient::expect(int timeoutMs)
{
    std::unique_ptr<client_server_protocol::NetworkMessage> message = nextMessage(timeoutMs);
    if (!message)
        return nullptr;
    if (message->type() != T::messageType) {
        ADD_FAILURE() << "Expected " << qPrintable(client_server_protocol::NetworkMessageType(T::messageType).name())
                      << " but received " << qPrintable(message->toString());
        return nullptr;
    }
    return std::unique_ptr<T>(static_cast<T *>(message.release()));
}

template<typename T>
std::unique_ptr<T> TestClient::expectPassingOver(int timeoutMs)
{
    // One deadline for the whole wait, however many messages pass by.
    QElapsedTimer timer;
    timer.start();
    QStringList passedOver;
    QByteArray payload;
    while (waitForFrame(int(qMax<qint64>(0, timeoutMs - timer.elapsed())), &payload)) {
        std::unique_ptr<client_server_protocol::NetworkMessage> message
                = client_server_protocol::NetworkMessage::createFromByteArray(payload);
        if (message && message->type() == T::messageType)
            return std::unique_ptr<T>(static_cast<T *>(message.release()));
        passedOver.append(message ? message->type().name() : QStringLiteral("undecodable"));
    }
    ADD_FAILURE() << "No " << qPrintable(client_server_protocol::NetworkMessageType(T::messageType).name())
                  << " within " << timeoutMs << " ms; passed over: " << qPrintable(passedOver.join(", "));
    return nullptr;
}

} // namespace halvex_test_client
