/*
 * Checks how whole network messages are encoded and decoded: the plain form, when a body is
 * compressed, and how a compressed body is inflated and bounded. It also checks which malformed
 * inputs are refused and exactly which critical log lines each refusal leaves. A few local helpers
 * build inputs by hand: bodies of a chosen size, a four-byte header, and zlib streams of zeros
 * whose announced length can be set freely. The fixture captures log output, so each case clears
 * the log first and then counts critical lines that start with a given text.
 */
#include "framework/CompressedBody.h"
#include "messages/connection/DataSyncRequiredEvent.h"
#include "messages/connection/PingScoresRequest.h"
#include "messages/connection/ServerErrorEvent.h"
#include "messages/sessions/LogoutRequest.h"
#include "messages/sessions/LogoutResponse.h"
#include "messages/text_messages/TextMessagesInRoomResponse.h"

#include "serialization/RawByteAppenders.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QtEndian>

#include <zlib.h>

using namespace client_server_protocol;

namespace {

// A message of a type whose bodies are never compressed.
class PictureLikeResponse
    : public ResponseWithoutErrorEntryMessage<PictureLikeResponse,
                                              NetworkMessageType::UserPictureResponse,
                                              Field<"m_imageData", BytesEntry, AsSize>>
{
public:
    using Message::Message;
};

// An explanation that makes the ServerErrorEvent body exactly bodySize bytes:
// one String entry is a type byte and an int32 length before the text.
ServerErrorEvent eventWithBodySize(int bodySize)
{
    // For bodySize 257 this builds a 252-character explanation, so the serialized body is 257
    // bytes. A bodySize below 5 gives a negative length.
    return ServerErrorEvent(QString(bodySize - 5, QLatin1Char('e')));
}

// Builds the four-byte prefix used for hand-made compressed frames: the mark value first, then the
// real message type, each written by appendRawInt16.
QByteArray header(quint16 first, quint16 second)
{
    QByteArray bytes;
    appendRawInt16(bytes, qint16(first));
    appendRawInt16(bytes, qint16(second));
    return bytes;
}

// A zlib stream of `size` zero bytes behind a length prefix that announces
// `announcedSize`, made piecewise so the test itself stays small in memory.
QByteArray zeroBomb(qsizetype size, quint32 announcedSize)
{
    // Value-initialising the stream leaves zalloc, zfree and opaque null, so zlib uses its default
    // allocator.
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const QByteArray chunk(1024 * 1024, '\0');
    // Reserves the four length bytes that qCompress puts in front of its stream, so the decoder
    // reads this output the same way. The prefix is filled big-endian with announcedSize, whatever
    // the real size is.
    QByteArray output(4, Qt::Uninitialized);
    qToBigEndian(announcedSize, output.data());
    char buffer[64 * 1024];
    // Feeds the same 1 MiB chunk of zeros repeatedly, so memory stays at one chunk plus the
    // compressed output. For example, size 1024 is a single pass of 1024 bytes.
    for (qsizetype fed = 0; fed < size; fed += chunk.size()) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(chunk.constData()));
        stream.avail_in = uInt(qMin(chunk.size(), size - fed));
        // Only the pass that reaches size asks deflate to finish, so the stream is closed exactly
        // once at the end.
        const int flush = fed + chunk.size() >= size ? Z_FINISH : Z_NO_FLUSH;
        // Drains deflate until it leaves room in the buffer. A full buffer means output may still
        // be pending for this input.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof(buffer);
            deflate(&stream, flush);
            output.append(buffer, qsizetype(sizeof(buffer) - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return output;
}

class MessageCodecTest : public test_support::LogCapturingTest
{
};

TEST_F(MessageCodecTest, plainFormIsTheTypeThenTheBody)
{
    // toByteArray(true) allows compression, but a body this small stays in plain form.
    // toArgs().toByteArray() on its own gives only the body, without the type.
    EXPECT_EQ(LogoutRequest(5).toByteArray(true), QByteArray::fromHex("9f000605000000"));
    // The empty ResponseError and the one carrying the text "x" must produce different bodies.
    // Both expected byte strings are fixed here.
    EXPECT_EQ(LogoutResponse(5, ResponseError()).toArgs().toByteArray(),
              QByteArray::fromHex("06050000001800000000"));
    EXPECT_EQ(LogoutResponse(5, ResponseError(QStringLiteral("x"))).toArgs().toByteArray(),
              QByteArray::fromHex("0605000000180800000002011a0100000078"));
}

TEST_F(MessageCodecTest, compressesOnlyAllowedCompressibleBodiesAboveTheThreshold)
{
    // The mark that opens every compressed frame, as the header helper writes it for 0x7F00.
    const QByteArray mark = QByteArray::fromHex("007f");
    // 256 bytes stays plain and 257 is compressed, so the threshold is strictly above 256 bytes.
    EXPECT_FALSE(eventWithBodySize(256).toByteArray(true).startsWith(mark));
    const QByteArray compressed = eventWithBodySize(257).toByteArray(true);
    EXPECT_TRUE(compressed.startsWith(mark + QByteArray::fromHex("4600")));
    // After the four-byte header, the frame is exactly qCompress of the body at the default zlib
    // level (-1).
    EXPECT_EQ(compressed.mid(4), qCompress(eventWithBodySize(257).toArgs().toByteArray(), -1));
    // Passing false turns compression off even above the threshold.
    EXPECT_FALSE(eventWithBodySize(257).toByteArray(false).startsWith(mark));

    const PictureLikeResponse picture(1, QByteArray(1024 * 1024, 'p'));
    // A 1 MiB body of this type comes out identical with or without compression allowed.
    EXPECT_EQ(picture.toByteArray(true), picture.toByteArray(false));
}

// The decoder must inflate any compressed body, even of a type or size the encoder would never
// compress.
TEST_F(MessageCodecTest, decodesACompressedBodyOfAnyType)
{
    struct Case
    {
        const char *description;
        const NetworkMessage &message;
    };
    const LogoutRequest logout(9);
    const DataSyncRequiredEvent dataSync(false); // qCompress writes no stream for its empty body
    for (const Case &testCase : {Case{"small body", logout}, Case{"empty body", dataSync}}) {
        SCOPED_TRACE(testCase.description);
        const QByteArray body = testCase.message.toArgs().toByteArray();
        const std::unique_ptr<NetworkMessage> decoded = NetworkMessage::createFromByteArray(
                header(0x7F00, testCase.message.type().toInt16()) + qCompress(body));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->toString(), testCase.message.toString());
        EXPECT_EQ(decoded->toArgs().toByteArray(), body);
    }
    // Decoding these compressed frames must not log anything critical.
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(MessageCodecTest, refusesUnreadableMessagesWithALogLine)
{
    const QByteArray cutEntry = QByteArray::fromHex("9f000605");
    const QString cannotReadType
        = QStringLiteral("Cannot read quint16 from serializedNetworkMessage");
    struct Case
    {
        const char *description;
        QByteArray bytes;
        QStringList expectedLogLines; // each once, and nothing else
    };
    const QList<Case> cases = {
        {"empty", QByteArray(), {cannotReadType}},
        {"one byte", QByteArray("\x07", 1), {cannotReadType}},
        {"mark alone", QByteArray::fromHex("007f"), {cannotReadType}},
        {"mark and one byte", QByteArray::fromHex("007f07"), {cannotReadType}},
        {"double mark",
         QByteArray::fromHex("007f007f0102"),
         {QStringLiteral("Unhandled case: 32512")}},
        {"gap in the table",
         QByteArray::fromHex("0500"),
         {QStringLiteral("Unexpected value: 5"), QStringLiteral("Unexpected typeValue= 5")}},
        {"above the table",
         QByteArray::fromHex("ffff"),
         {QStringLiteral("Unexpected value: -1"), QStringLiteral("Unexpected typeValue= 65535")}},
        {"type 0", QByteArray::fromHex("0000"), {QStringLiteral("Unexpected typeValue= 0")}},
        {"send-only class", QByteArray::fromHex("4b00"), {QStringLiteral("Unhandled case: 75")}},
        {"class that lives only inside the server",
         QByteArray::fromHex("7801"),
         {QStringLiteral("Unhandled case: 376")}},
        {"type without a class",
         QByteArray::fromHex("cc00"),
         {QStringLiteral("Unhandled case: 204")}},
        {"body cut in an entry", cutEntry, {QStringLiteral("Cannot create args")}},
        {"body the class refuses",
         QByteArray::fromHex("9f00"),
         {QStringLiteral("Wrong args: \"ArgList[]\""),
          QStringLiteral("Cannot create LogoutRequest from QByteArray")}},
        {"login without entries",
         QByteArray::fromHex("0700"),
         {QStringLiteral("Wrong args: \"ArgList[]\""),
          QStringLiteral("Cannot create LoginRequest from QByteArray")}},
        {"compressed body that is no zlib stream",
         header(0x7F00, 159) + QByteArray::fromHex("00000005deadbeefdeadbeef"),
         {QStringLiteral("Cannot inflate compressed body that announces 5 bytes")}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.description);
        // Clears the log so each case is counted alone.
        logs().clear();
        // Every case must be refused with a null result, never with a partial message.
        EXPECT_FALSE(NetworkMessage::createFromByteArray(testCase.bytes));
        for (const QString &line : testCase.expectedLogLines)
            EXPECT_EQ(criticalCountStartingWith(line), 1)
                << qPrintable(line) << qPrintable(logs().dump());
        // Combined with the per-line checks, this ensures no extra critical line appears beyond
        // the listed ones.
        EXPECT_EQ(criticalCount(), testCase.expectedLogLines.size()) << qPrintable(logs().dump());
    }
}

TEST_F(MessageCodecTest, compressedBodiesAreBoundedAndMustInflateToTheAnnouncedSize)
{
    const QByteArray body = eventWithBodySize(1000).toArgs().toByteArray();
    QByteArray announcingLess = qCompress(body);
    // Overwrites the four-byte length prefix of qCompress so it claims 999 bytes. The next pair
    // claims 1001 bytes for the same 1000-byte body.
    qToBigEndian(quint32(body.size() - 1), announcingLess.data());
    QByteArray announcingMore = qCompress(body);
    qToBigEndian(quint32(body.size() + 1), announcingMore.data());
    // Drops the last six bytes, so the zlib stream ends early.
    const QByteArray truncated = qCompress(body).chopped(6);
    // Bomb cases compress cap + 1 MiB of zeros, so fully inflating them would go past the limit.
    const quint32 cap = quint32(CompressedBody::maxUncompressedSize);

    struct Case
    {
        const char *description;
        QByteArray compressed;
        QString expectedLogLine;
    };
    const QList<Case> cases = {
            {"announces less than it holds", announcingLess,
             QStringLiteral("Cannot inflate compressed body that announces")},
            {"announces more than it holds", announcingMore,
             QStringLiteral("Compressed body inflates to 1000 bytes instead of the announced 1001")},
            {"stream cut off", truncated, QStringLiteral("Cannot inflate compressed body")},
            {"length prefix cut off", QByteArray::fromHex("0000"),
             QStringLiteral("Compressed body too short: 2")},
            {"announces more than the cap", zeroBomb(1024, cap + 1),
             QStringLiteral("Compressed body announces %1 bytes, above the limit of %2").arg(cap + 1).arg(cap)},
            {"bomb that announces little", zeroBomb(qsizetype(cap) + 1024 * 1024, 1000),
             QStringLiteral("Cannot inflate compressed body that announces 1000 bytes")},
            {"bomb that announces the cap", zeroBomb(qsizetype(cap) + 1024 * 1024, cap),
             QStringLiteral("Cannot inflate compressed body that announces %1 bytes").arg(cap)},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.description);
        logs().clear();
        // Every case uses the ServerErrorEvent type, so only the compressed part differs.
        EXPECT_FALSE(NetworkMessage::createFromByteArray(
                header(0x7F00, NetworkMessageType::ServerErrorEvent) + testCase.compressed));
        // Only the named line is checked. Other critical lines, such as ones from the message
        // layer, are not counted here.
        EXPECT_EQ(criticalCountStartingWith(testCase.expectedLogLine), 1) << qPrintable(logs().dump());
    }
}

TEST_F(MessageCodecTest, errorResponsesExistOnlyForTheListedRequests)
{
    const QSharedPointer<Response> response
            = Response::createErrorResponse(LogoutRequest(12), ResponseError(QStringLiteral("x")));
    // The error response for a LogoutRequest is a LogoutResponse that keeps request id 12 and the
    // error text.
    ASSERT_TRUE(response.dynamicCast<LogoutResponse>());
    EXPECT_EQ(response->toString(),
              QStringLiteral("LogoutResponse[requestId()=12, error()=ResponseError[m_errorCode.name()="
                             "CommonError, m_errorText=x]]"));
    // PingScoresRequest has no error response. The result is null, and no critical line is logged.
    EXPECT_FALSE(Response::createErrorResponse(PingScoresRequest(3), ResponseError(QStringLiteral("x"))));
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(MessageCodecTest, cloneOfAClassThatIsNeverCopiedIsRefused)
{
    // clone refuses this class: it returns null and logs one "Unhandled case" line.
    EXPECT_FALSE(TextMessagesInRoomResponse().clone());
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unhandled case: 377")), 1);
}

} // namespace
