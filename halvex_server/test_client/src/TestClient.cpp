/*
 * Drives a TLS connection to the server for end-to-end tests and reads three wire formats off it:
 * the protocol's own frames, HTTP responses and WebSocket frames. While m_isReading is set,
 * onReadyRead appends every byte the socket delivers to m_inBuffer. Each reader cuts whole units
 * off the front of that one buffer and leaves the bytes after them for the next reader. Waits poll
 * through test_support::waitUntil. The frame readers share waitForFrame, and the readers that wait
 * over several frames keep a single deadline measured by a QElapsedTimer. A failed wait reports
 * through ADD_FAILURE and returns false, null or an empty value.
 */
#include "TestClient.h"

#include "messages/connection/HandshakeRequest.h"
#include "messages/connection/HandshakeResponse.h"
#include "messages/sessions/LoginRequest.h"
#include "messages/sessions/LoginResponse.h"

#include "framework/Response.h"

#include "serialization/DataFrame.h"
#include "serialization/LittleEndian.h"
#include "test_support/WaitUntil.h"

#include <QRandomGenerator>

#include <sys/ioctl.h>

namespace halvex_test_client {

using namespace client_server_protocol;

TestClient::TestClient()
{
    m_socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    // The socket is the context object, so the connection ends when the socket is destroyed;
    // onReadyRead drains everything available at each signal.
    QObject::connect(&m_socket, &QSslSocket::readyRead, &m_socket, [this] { onReadyRead(); });
    // Qt tells the alert apart from an end without one only by the text of
    // the error it raises for it.
    QObject::connect(&m_socket, &QSslSocket::errorOccurred, &m_socket, [this] {
        if (m_socket.errorString() == QLatin1String("The TLS/SSL connection has been closed"))
            m_hasReadTheClosingAlert = true;
    });
}

TestClient::~TestClient()
{
    // abort drops the connection at once and discards unwritten data, without waiting for a TLS
    // close.
    m_socket.abort();
}

bool TestClient::bindLocalAddress(const QHostAddress &address)
{
    // Port 0 lets the system pick a free local port, so only the source address is fixed.
    if (m_socket.bind(address, 0))
        return true;
    ADD_FAILURE() << "Cannot bind to " << qPrintable(address.toString()) << ": "
                  << qPrintable(m_socket.errorString());
    return false;
}

void TestClient::startConnecting(quint16 port)
{
    // Returns at once; the caller polls isEncrypted or isConnected later.
    m_socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
}

bool TestClient::connectTo(quint16 port, int timeoutMs)
{
    return connectTo(QHostAddress::LocalHost, port, timeoutMs);
}

bool TestClient::connectTo(const QHostAddress &address, quint16 port, int timeoutMs)
{
    m_socket.connectToHostEncrypted(address.toString(), port);
    // Success means the TLS handshake finished, not merely that TCP connected; an early error
    // keeps the poll failing until the timeout, and errorString then says why.
    if (test_support::waitUntil([this] { return m_socket.isEncrypted(); }, timeoutMs))
        return true;
    ADD_FAILURE() << "No TLS connection to " << qPrintable(address.toString()) << " port " << port
                  << ": " << qPrintable(m_socket.errorString());
    return false;
}

bool TestClient::isConnected() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

QByteArray TestClient::framed(const NetworkMessage &message)
{
    // The false argument gives the uncompressed encoding, which DataFrame wraps; its bytes are
    // what send writes.
    return DataFrame(message.toByteArray(false)).toByteArray();
}

QByteArray TestClient::frameHeader(qint32 payloadLength)
{
    // The layout is the DataFrame signature, the payload length as a little-endian qint32, then a
    // zero qint32; frameHeader(1000) gives the signature followed by e8 03 00 00 00 00 00 00.
    QByteArray header = DataFrame::signature();
    little_endian::appendValue(header, payloadLength);
    little_endian::appendValue(header, qint32(0));
    return header;
}

void TestClient::send(const NetworkMessage &message)
{
    sendRaw(framed(message));
}

void TestClient::sendRaw(const QByteArray &bytes)
{
    m_socket.write(bytes);
    // flush writes as much as it can without blocking, instead of leaving the bytes until control
    // returns to the event loop.
    m_socket.flush();
}

void TestClient::onReadyRead()
{
    // While reading is stopped, the bytes stay in the socket, whose read buffer stopReading caps,
    // so the system's buffers fill and the server's sends stall.
    if (m_isReading)
        m_inBuffer.append(m_socket.readAll());
}

bool TestClient::waitForFrame(int timeoutMs, QByteArray *payload)
{
    // DataFrame::readFrom takes a whole frame off the front of m_inBuffer and stays null while
    // only part has arrived. The payload is written only on success, so a caller that reuses one
    // array keeps its old contents after a failure.
    DataFrame frame;
    test_support::waitUntil(
            [&] {
                // Asked again after it held: the frame taken stays taken.
                if (frame.isNull())
                    frame = DataFrame::readFrom(&m_inBuffer, DataFrame::defaultMaxDataLength);
                return !frame.isNull();
            },
            timeoutMs);
    if (frame.isNull())
        return false;
    *payload = frame.data();
    return true;
}

QByteArray TestClient::nextFramePayload(int timeoutMs)
{
    QByteArray payload;
    // After a failure the returned payload is empty, the same as an empty frame's, so the recorded
    // failure is what tells the two apart.
    if (!waitForFrame(timeoutMs, &payload))
        ADD_FAILURE() << "No frame from the server within " << timeoutMs << " ms"
                      << (isConnected() ? "" : "; the connection is closed");
    return payload;
}

std::unique_ptr<NetworkMessage> TestClient::nextMessage(int timeoutMs)
{
    QByteArray payload;
    if (!waitForFrame(timeoutMs, &payload)) {
        ADD_FAILURE() << "No message from the server within " << timeoutMs << " ms"
                      << (isConnected() ? "" : "; the connection is closed");
        return nullptr;
    }
    // Decoding can yield null; the failure then shows the first 64 bytes in hex.
    std::unique_ptr<NetworkMessage> message = NetworkMessage::createFromByteArray(payload);
    if (!message)
        ADD_FAILURE() << "The server sent a frame that does not decode: "
                      << payload.left(64).toHex(' ').constData();
    return message;
}

std::unique_ptr<HandshakeResponse> TestClient::handshake(int timeoutMs)
{
    // The host port carries this socket's peer port, and the last argument lists
    // NetworkMessageWithCompressedArgsDataMark; replies are decoded by createFromByteArray whether
    // compressed or not.
    send(HandshakeRequest(nextRequestId(), protocolVersion, HostPort("127.0.0.1", m_socket.peerPort()),
                          {NetworkMessageType::NetworkMessageWithCompressedArgsDataMark}));
    return expect<HandshakeResponse>(timeoutMs);
}

std::unique_ptr<LoginResponse> TestClient::login(const QString &userName, const QString &password,
                                                 int timeoutMs)
{
    // The short form uses the Windows client type and a null device token.
    return login(userName, password, persistent_data_entities::ClientType::Windows, QString(),
                 timeoutMs);
}

std::unique_ptr<LoginResponse> TestClient::login(const QString &userName, const QString &password,
                                                 persistent_data_entities::ClientType clientType,
                                                 const QString &clientDeviceToken, int timeoutMs)
{
    // Each call takes a fresh request id, but the reply is then found by its type, not by that id.
    send(LoginRequest(nextRequestId(), userName, password, clientType, clientDeviceToken, true));
    return expectPassingOver<LoginResponse>(timeoutMs);
}

bool TestClient::expectSilence(int timeoutMs)
{
    QByteArray payload;
    // A frame that arrives is consumed even though it fails the check, so later reads start after
    // it.
    if (!waitForFrame(timeoutMs, &payload))
        return true;
    std::unique_ptr<NetworkMessage> message = NetworkMessage::createFromByteArray(payload);
    ADD_FAILURE() << "Expected nothing but received "
                  << (message ? qPrintable(message->toString()) : "an undecodable frame");
    return false;
}

std::unique_ptr<NetworkMessage> TestClient::expectAnswerTo(int requestId, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QStringList passedOver;
    QByteArray payload;
    // Each wait gets only what is left of one overall deadline, clamped at 0, so a stream of
    // unrelated messages cannot stretch the wait; the types passed over are named in the failure.
    while (waitForFrame(int(qMax<qint64>(0, timeoutMs - timer.elapsed())), &payload)) {
        std::unique_ptr<NetworkMessage> message = NetworkMessage::createFromByteArray(payload);
        // A ServerErrorEvent is taken as the answer whatever request it concerns, while a response
        // must match requestId; the static_cast relies on isResponse() meaning the object is a
        // Response.
        const bool isAnswer = message
                && (message->type() == NetworkMessageType::ServerErrorEvent
                    || (message->isResponse()
                        && static_cast<const Response &>(*message).requestId() == requestId));
        if (isAnswer)
            return message;
        passedOver.append(message ? message->type().name() : QStringLiteral("undecodable"));
    }
    ADD_FAILURE() << "No answer to request " << requestId << " within " << timeoutMs
                  << " ms; passed over: " << qPrintable(passedOver.join(", "));
    return nullptr;
}

std::vector<std::unique_ptr<NetworkMessage>> TestClient::messagesWithin(int timeoutMs)
{
    std::vector<std::unique_ptr<NetworkMessage>> messages;
    QElapsedTimer timer;
    timer.start();
    QByteArray payload;
    // Frames already here are taken even with no time left.
    while (waitForFrame(int(qMax<qint64>(0, timeoutMs - timer.elapsed())), &payload)) {
        // Undecodable frames are dropped without a failure, unlike in nextMessage.
        if (std::unique_ptr<NetworkMessage> message = NetworkMessage::createFromByteArray(payload))
            messages.push_back(std::move(message));
    }
    return messages;
}

void TestClient::sendWebSocketFrame(int opcode, const QByteArray &payload)
{
    sendRaw(webSocketFrame(opcode, payload));
}

// One final frame with the mask bit set; the length takes one of three forms: 100 bytes give
// 0x80|100 in one byte, 300 give 0x80|126 then 01 2c, and 70000 give 0x80|127 then eight
// big-endian bytes.
QByteArray TestClient::webSocketFrame(int opcode, const QByteArray &payload)
{
    QByteArray frame;
    frame.append(char(0x80 | opcode));
    if (payload.size() < 126) {
        frame.append(char(0x80 | payload.size()));
    } else if (payload.size() <= 0xffff) {
        frame.append(char(0x80 | 126));
        frame.append(char(payload.size() >> 8)).append(char(payload.size()));
    } else {
        frame.append(char(0x80 | 127));
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.append(char(quint64(payload.size()) >> shift));
    }
    // The 4-byte key comes from one random 32-bit value, and payload byte i is XORed with key byte
    // i mod 4.
    QByteArray key(4, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(key.data()), 1);
    frame.append(key);
    for (qsizetype i = 0; i < payload.size(); ++i)
        frame.append(char(payload[i] ^ key[i % 4]));
    return frame;
}

std::optional<WebSocketFrame> TestClient::takeWebSocketFrame()
{
    // Returns null and leaves the buffer untouched until the header, any extended length and the
    // whole payload are present, then removes exactly that frame. Server frames are read unmasked:
    // & 0x7f drops the mask bit and no key is read.
    if (m_inBuffer.size() < 2)
        return std::nullopt;
    const auto byteAt = [this](qsizetype i) { return quint8(m_inBuffer[i]); };
    qsizetype headerSize = 2;
    quint64 length = byteAt(1) & 0x7f;
    // 126 means a 16-bit length follows and 127 a 64-bit one, both big-endian; bytes 7e 01 00 give
    // 256.
    const int lengthBytes = length == 126 ? 2 : length == 127 ? 8 : 0;
    if (m_inBuffer.size() < headerSize + lengthBytes)
        return std::nullopt;
    if (lengthBytes > 0) {
        length = 0;
        for (int i = 0; i < lengthBytes; ++i)
            length = length << 8 | byteAt(headerSize + i);
        headerSize += lengthBytes;
    }
    // The comparison is unsigned, so a 64-bit length larger than the buffer just keeps the frame
    // waiting.
    if (quint64(m_inBuffer.size() - headerSize) < length)
        return std::nullopt;
    // The opcode is the low four bits of byte 0 and isFinal its top bit.
    WebSocketFrame frame {byteAt(0) & 0x0f, (byteAt(0) & 0x80) != 0,
                          m_inBuffer.mid(headerSize, qsizetype(length))};
    m_inBuffer.remove(0, headerSize + qsizetype(length));
    return frame;
}

std::optional<WebSocketFrame> TestClient::nextWebSocketFrame(int timeoutMs)
{
    std::optional<WebSocketFrame> frame;
    test_support::waitUntil(
            [&] {
                // Asked again after it held: the frame taken stays taken.
                if (!frame)
                    frame = takeWebSocketFrame();
                return frame.has_value();
            },
            timeoutMs);
    if (!frame)
        ADD_FAILURE() << "No WebSocket frame from the server within " << timeoutMs << " ms"
                      << (isConnected() ? "" : "; the connection is closed");
    return frame;
}

bool TestClient::waitForDisconnected(int timeoutMs)
{
    if (test_support::waitUntil(
                [this] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs))
        return true;
    ADD_FAILURE() << "The server did not close the connection within " << timeoutMs << " ms";
    return false;
}

void TestClient::disconnectFromServer()
{
    // disconnectFromHost closes after pending data is written, unlike abort in the destructor.
    m_socket.disconnectFromHost();
}

void TestClient::stopReading()
{
    m_isReading = false;
    // A 4096-byte read buffer caps what Qt pulls from the system, so with onReadyRead no longer
    // draining, further data stays in the system's buffers.
    m_socket.setReadBufferSize(4096);
}

void TestClient::resumeReading()
{
    m_isReading = true;
    // 0 makes the read buffer unlimited again; onReadyRead is called directly because the bytes
    // already held may raise no further readyRead.
    m_socket.setReadBufferSize(0);
    onReadyRead();
}

bool TestClient::waitUntilTheServerIsBackedUp(int timeoutMs)
{
    // A look every pollMillis; the server counts as backed up once the bytes
    // waiting in this end's buffer have not grown over stillLooks of them,
    // long enough for a server slowed by sanitizers or a busy machine.
    constexpr int pollMillis = 100;
    constexpr int stillLooks = 3;
    QElapsedTimer timer;
    timer.start();
    int lastWaiting = -1;
    // Returns only after three looks in a row see the same count, and any change resets the run:
    // counts 8192, 12000, 12000, 12000, 12000 return after the fifth look.
    for (int looksStill = 0; looksStill < stillLooks;) {
        if (timer.elapsed() > timeoutMs) {
            ADD_FAILURE() << "Bytes still arrive from the server after " << timeoutMs << " ms";
            return false;
        }
        test_support::runEventLoopFor(pollMillis);
        int waiting = 0;
        ::ioctl(int(m_socket.socketDescriptor()), FIONREAD, &waiting);
        looksStill = waiting == lastWaiting ? looksStill + 1 : 0;
        lastWaiting = waiting;
    }
    return true;
}

void TestClient::setReceiveBufferSize(int bytes)
{
    m_socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, bytes);
}

bool TestClient::readSlowlyUntil(const std::function<bool()> &condition, int timeoutMs)
{
    // Capping Qt's buffer and reading at most slowReadBytes per poll limit the intake of each look
    // to 16 KiB; m_isReading is left unchanged, so reading stays stopped afterwards.
    m_socket.setReadBufferSize(slowReadBytes);
    if (test_support::waitUntil(
                [&] {
                    m_inBuffer.append(m_socket.read(slowReadBytes));
                    return condition();
                },
                timeoutMs))
        return true;
    ADD_FAILURE() << "Still not so after reading slowly for " << timeoutMs << " ms; "
                  << m_inBuffer.size() << " bytes taken";
    return false;
}

QByteArray HttpReply::header(const QByteArray &name) const
{
    // Scans in arrival order, so the first of several same-named headers wins; a null result lets
    // nextHttpResponse tell a missing header from an empty one.
    for (const auto &[headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

std::optional<HttpReply> TestClient::takeHttpHead(int timeoutMs)
{
    qsizetype headEnd = -1;
    test_support::waitUntil(
            [&] {
                headEnd = m_inBuffer.indexOf("\r\n\r\n");
                // Stops early once the connection closes, since no more bytes can complete the
                // head.
                return headEnd >= 0 || !isConnected();
            },
            timeoutMs);
    headEnd = m_inBuffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        ADD_FAILURE() << "No HTTP response head within " << timeoutMs << " ms"
                      << (isConnected() ? "" : "; the connection is closed") << "; received: "
                      << m_inBuffer.left(200).constData();
        return std::nullopt;
    }
    // Lines are split on '\n' only, and trimmed removes the '\r'. The code is the second
    // space-separated field of the status line: "HTTP/1.1 404 Not Found" gives 404. A line without
    // a colon gets index -1, so its whole text becomes both name and value.
    const QList<QByteArray> lines = m_inBuffer.left(headEnd).split('\n');
    // The +4 also removes the blank line, leaving the body at the front of the buffer.
    m_inBuffer.remove(0, headEnd + 4);
    HttpReply reply;
    reply.statusLine = lines.first().trimmed();
    reply.statusCode = reply.statusLine.split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        reply.headers.append({lines[i].left(colon), lines[i].mid(colon + 1).trimmed()});
    }
    return reply;
}

std::optional<HttpReply> TestClient::nextHttpResponse(bool isAnswerToHead, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    std::optional<HttpReply> reply = takeHttpHead(timeoutMs);
    // 1xx and HEAD answers end at the head; the bytes after it stay buffered for the next call.
    if (!reply || isAnswerToHead || reply->statusCode / 100 == 1)
        return reply;
    const QByteArray contentLength = reply->header("Content-Length");
    // A missing Content-Length gives -1, meaning the body runs until close; an unparsable one
    // gives 0 from toLongLong, so the body is empty.
    const qint64 bodySize = contentLength.isNull() ? -1 : contentLength.toLongLong();
    // The body wait gets only the time the head wait left.
    const int timeLeft = int(qMax<qint64>(0, timeoutMs - timer.elapsed()));
    test_support::waitUntil(
            [&] { return bodySize >= 0 ? m_inBuffer.size() >= bodySize : !isConnected(); },
            timeLeft);
    if (bodySize >= 0 && m_inBuffer.size() < bodySize) {
        ADD_FAILURE() << "Only " << m_inBuffer.size() << " of " << bodySize
                      << " body bytes arrived within " << timeoutMs << " ms";
        return std::nullopt;
    }
    // With a length, only that many bytes are taken, and any extra bytes stay buffered.
    reply->body = bodySize >= 0 ? m_inBuffer.left(bodySize) : m_inBuffer;
    m_inBuffer.remove(0, reply->body.size());
    return reply;
}

bool TestClient::expectHttpClose(int timeoutMs)
{
    if (!waitForDisconnected(timeoutMs))
        return false;
    // Leftover bytes include any received earlier and never read, not only those sent just before
    // the close.
    if (m_inBuffer.isEmpty())
        return true;
    ADD_FAILURE() << "The server sent " << m_inBuffer.size()
                  << " bytes more before it closed: " << m_inBuffer.left(200).constData();
    return false;
}

} // namespace halvex_test_client
