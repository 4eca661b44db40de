#include "framework/CompressedBody.h"
#include "framework/NetworkMessage.h"
#include "framework/SharedBodyTail.h"
#include "messages/connection/ServerErrorEvent.h"

#include "serialization/DataFrame.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QtEndian>

#include <zlib.h>

#include <random>

using namespace client_server_protocol;

namespace {

// A message whose body ends in entries that other messages share, as the
// answer to each member who opens a large room does.
class TailSharingMessage final : public NetworkMessage
{
public:
    TailSharingMessage(NetworkMessageType type, const ArgList &head, const SharedBodyTailPointer &tail)
        : NetworkMessage(type, false)
        , m_head(head)
        , m_tail(tail)
    {
    }

    ArgList toArgs() const override
    {
        ArgList args = m_head;
        args.appendEntriesOf(m_tail->entries());
        return args;
    }
    QString toString() const override { return QStringLiteral("TailSharingMessage"); }

protected:
    SplitBody splitBody() const override { return {m_head, m_tail}; }

private:
    ArgList m_head;
    SharedBodyTailPointer m_tail;
};

// Bytes of every value, the high ones (negative as signed bytes, which the
// frame checksum adds as such) included; deflate cannot shrink them.
QByteArray noiseOfSize(qsizetype size)
{
    std::mt19937 generator {quint32(size)};
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator());
    return bytes;
}

ArgList entriesOfBytes(const QByteArrayList &values)
{
    ArgList args;
    for (const QByteArray &value : values)
        args.appendByteArray(value);
    return args;
}

// Entries whose bytes fill their allocation, as a tail keeps them: the tail
// then shares them with the caller.
ArgList exactSizeCopy(const ArgList &entries)
{
    ArgList copy;
    const bool isRead = ArgList::fromByteArray(QByteArray(entries.data().constData(), entries.data().size()),
                                               &copy);
    EXPECT_TRUE(isRead);
    return copy;
}

// The payload of the one frame that the joined pieces must be, checked
// against the header by recomputing length and checksum over the joined
// bytes; null after a failure.
QByteArray payloadOfSingleFrame(const QByteArrayList &pieces)
{
    const QByteArray frame = pieces.join();
    if (frame.size() < DataFrame::headerSize || !frame.startsWith(DataFrame::signature())) {
        ADD_FAILURE() << "No frame header";
        return {};
    }
    const QByteArray payload = frame.mid(DataFrame::headerSize);
    EXPECT_EQ(qFromLittleEndian<qint32>(frame.constData() + 8), payload.size());
    EXPECT_EQ(qFromLittleEndian<qint32>(frame.constData() + 12), DataFrame::checksum(payload));
    return payload;
}

// What a client with nothing but zlib makes of a compressed payload: the
// uncompressed size announced behind the two type values, then one stream.
QByteArray inflatedWithZlib(const QByteArray &payload)
{
    const uLong announced = qFromBigEndian<quint32>(payload.constData() + 4);
    QByteArray body(qsizetype(announced), Qt::Uninitialized);
    uLongf bodySize = announced;
    const int result = uncompress(reinterpret_cast<Bytef *>(body.data()), &bodySize,
                                  reinterpret_cast<const Bytef *>(payload.constData() + 8),
                                  uLong(payload.size() - 8));
    EXPECT_EQ(result, Z_OK);
    EXPECT_EQ(bodySize, announced);
    return body;
}

class FramePiecesTest : public test_support::LogCapturingTest
{
};

// Each joined frame must pass a reader's checks and carry the very body that
// toByteArray gives: compressed exactly where toByteArray compresses, and
// then readable by zlib's uncompress, qUncompress and the server's decoder.
TEST_F(FramePiecesTest, joinedPiecesAreOneValidFrameOfTheWholeBody)
{
    ArgList requestId;
    requestId.appendInt32(-77);
    ArgList oneSmallEntry;
    oneSmallEntry.appendInt8(-1);
    // One entry is a type byte and an int32 length before the bytes.
    const auto tailOfBodySize = [&requestId](qsizetype bodySize) {
        return entriesOfBytes({QByteArray(bodySize - requestId.data().size() - 5, 'm')});
    };
    const NetworkMessageType compressible(NetworkMessageType::RoomsByRoomIdsResponse);
    const NetworkMessageType neverCompressed(NetworkMessageType::UserPictureResponse);

    struct Case
    {
        const char *name;
        NetworkMessageType type;
        ArgList head;
        ArgList tail;
        bool allowCompression;
        bool isCompressed;
    };
    const Case cases[] = {
        {"a body of 256 bytes stays plain", compressible, requestId, tailOfBodySize(256), true, false},
        {"a body of 257 bytes is compressed", compressible, requestId, tailOfBodySize(257), true, true},
        {"an empty head", compressible, ArgList(), entriesOfBytes({QByteArray(5000, 'r')}), true, true},
        {"a tail of one small entry", compressible, entriesOfBytes({noiseOfSize(3000)}), oneSmallEntry,
         true, true},
        {"a tail of several MB, noise and text", compressible, requestId,
         entriesOfBytes({noiseOfSize(3 * 1024 * 1024), QByteArray(2 * 1024 * 1024, 't')}), true, true},
        {"compression not allowed", compressible, requestId, entriesOfBytes({noiseOfSize(70000)}),
         false, false},
        {"a type never compressed", neverCompressed, requestId, entriesOfBytes({noiseOfSize(70000)}),
         true, false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const TailSharingMessage message(testCase.type, testCase.head,
                                         SharedBodyTailPointer::create(testCase.tail));
        const QByteArray body = message.toArgs().toByteArray();

        const QByteArray payload = payloadOfSingleFrame(message.toFramePieces(testCase.allowCompression));

        if (!testCase.isCompressed) {
            EXPECT_EQ(payload, message.toByteArray(testCase.allowCompression));
            continue;
        }
        QByteArray header;
        qint16 typeValues[] = {qToLittleEndian(qint16(NetworkMessageType::NetworkMessageWithCompressedArgsDataMark)),
                               qToLittleEndian(testCase.type.toInt16())};
        header.append(reinterpret_cast<const char *>(typeValues), sizeof typeValues);
        EXPECT_TRUE(payload.startsWith(header));
        EXPECT_EQ(inflatedWithZlib(payload), body);
        EXPECT_EQ(qUncompress(payload.mid(4)), body);
        QByteArray decoded;
        EXPECT_TRUE(CompressedBody::uncompress(payload.mid(4), &decoded));
        EXPECT_EQ(decoded, body);
    }
    EXPECT_EQ(criticalCount(), 0);
}

// The point of a shared tail: every message that ends in it carries the same
// bytes, plain or deflated, without a copy and without a second deflate.
TEST_F(FramePiecesTest, messagesSharingATailShareItsBytes)
{
    const auto tail = SharedBodyTailPointer::create(entriesOfBytes({QByteArray(100000, 'x')}));
    ArgList firstHead;
    firstHead.appendInt32(1);
    ArgList secondHead;
    secondHead.appendInt32(2);
    const NetworkMessageType type(NetworkMessageType::RoomsByRoomIdsResponse);
    const TailSharingMessage first(type, firstHead, tail);
    const TailSharingMessage second(type, secondHead, tail);

    for (const bool allowCompression : {false, true}) {
        SCOPED_TRACE(allowCompression ? "compressed" : "plain");
        const QByteArrayList firstPieces = first.toFramePieces(allowCompression);
        const QByteArrayList secondPieces = second.toFramePieces(allowCompression);
        ASSERT_GE(firstPieces.size(), 2);
        ASSERT_EQ(firstPieces.size(), secondPieces.size());
        EXPECT_EQ(firstPieces.at(1).constData(), secondPieces.at(1).constData());
        EXPECT_NE(firstPieces.first(), secondPieces.first());
    }
    EXPECT_EQ(first.toFramePieces(false).at(1).constData(), tail->entries().data().constData());
    EXPECT_EQ(first.toFramePieces(true).at(1).constData(), tail->deflated()->deflated.constData());
}

// A tail lives as long as the room state it encodes, so it holds its bytes,
// plain and deflated, at their size rather than in the room they were built
// in: up to twice as much for a large room's member list.
TEST_F(FramePiecesTest, aSharedTailHoldsItsBytesAtTheirSize)
{
    ArgList rows;
    for (qint64 id = 1; id <= 20000; ++id)
        rows.appendInt64(id);
    struct Case
    {
        const char *name;
        ArgList entries;
    };
    const Case cases[] = {
        {"many small entries, appended one by one", rows},
        {"one entry of text", entriesOfBytes({QByteArray(300000, 't')})},
        {"noise that deflate cannot shrink", entriesOfBytes({noiseOfSize(300000)})},
        {"no entries", ArgList()},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const SharedBodyTail tail(testCase.entries);

        const QByteArray &bytes = tail.entries().data();
        EXPECT_EQ(bytes, testCase.entries.data());
        EXPECT_EQ(bytes.capacity(), bytes.size());
        ASSERT_EQ(tail.entries().count(), testCase.entries.count());
        const qint64 last = testCase.entries.count() - 1;
        EXPECT_EQ(tail.entries().entryToString(last), testCase.entries.entryToString(last));
        EXPECT_EQ(tail.checksum(), DataFrame::checksum(testCase.entries.data()));
        ASSERT_NE(tail.deflated(), nullptr);
        const QByteArray &deflated = tail.deflated()->deflated;
        EXPECT_EQ(deflated.capacity(), deflated.size());
        EXPECT_EQ(tail.deflatedChecksum(), DataFrame::checksum(deflated));
    }
}

// Most clients take compressed messages: a deflated tail lets go of its
// plain entries unless a client asked for them, and makes them again, the
// same bytes, for the first that asks later, then keeps them. Entries at
// their size are shared with the caller, so whether the tail still holds
// the caller's shows in whether those are still shared.
TEST_F(FramePiecesTest, aDeflatedTailKeepsItsPlainEntriesOnlyWhenAskedFor)
{
    ArgList head;
    head.appendInt32(7);
    const NetworkMessageType type(NetworkMessageType::RoomsByRoomIdsResponse);
    struct Case
    {
        const char *name;
        QList<bool> allowCompressionInOrder;
        bool sharesCallersEntries;
    };
    const Case cases[] = {
        {"only compressed", {true, true}, false},
        {"plain, then compressed", {false, true}, true},
        {"compressed, then plain", {true, false, true}, false},
        {"only plain", {false}, true},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const ArgList entries = exactSizeCopy(entriesOfBytes({QByteArray(50000, 'p'), noiseOfSize(3000)}));
        const auto tail = SharedBodyTailPointer::create(entries);
        const TailSharingMessage message(type, head, tail);
        ArgList wholeBody = head;
        wholeBody.appendEntriesOf(entries);

        for (const bool allowCompression : testCase.allowCompressionInOrder) {
            const QByteArray payload = payloadOfSingleFrame(message.toFramePieces(allowCompression));
            if (allowCompression)
                EXPECT_EQ(inflatedWithZlib(payload), wholeBody.data());
            else
                EXPECT_EQ(payload.mid(2), wholeBody.data());
        }

        EXPECT_EQ(entries.data().isDetached(), !testCase.sharesCallersEntries);
        EXPECT_EQ(tail->entries().data().constData(), tail->entries().data().constData());
        EXPECT_EQ(tail->size(), entries.data().size());
        EXPECT_EQ(tail->entries().data(), entries.data());
        EXPECT_EQ(tail->entries().count(), entries.count());
        EXPECT_EQ(tail->checksum(), DataFrame::checksum(entries.data()));
    }
    EXPECT_EQ(criticalCount(), 0);
}

// A message without a shared tail is framed whole, as before.
TEST_F(FramePiecesTest, aWholeBodyIsOneFramePiece)
{
    const ServerErrorEvent event(QString(1000, QLatin1Char('e')));
    for (const bool allowCompression : {false, true}) {
        EXPECT_EQ(event.toFramePieces(allowCompression),
                  QByteArrayList {DataFrame(event.toByteArray(allowCompression)).toByteArray()});
    }
}

} // namespace
