/*
 * Tests DataFrame, which puts a payload behind a fixed signature, a length and a checksum, and
 * DataFrame::readFrom, which cuts at most one frame from the front of a growing buffer. readFrom
 * leaves an incomplete frame in place. It drops junk before a signature with one critical log line
 * and otherwise keeps only a tail that could still begin a signature. On a bad length or checksum
 * it drops just the damaged part, so the next call can find the following frame. The fixture
 * captures log lines so each test can count the critical messages a case produced.
 */
#include "HexBytes.h"

#include "serialization/DataFrame.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

namespace {

constexpr int maxLength = DataFrame::defaultMaxDataLength;
// The bytes DataFrame("abc").toByteArray() must give: 19 in all, a 16-byte header of signature,
// length and checksum, then the three payload bytes.
const QByteArray abcFrame = hexBytes("58 50 44 45 56 44 46 3A 03 00 00 00 62 78 01 00 61 62 63");

// Writes the two ints' in-memory bytes after the signature, so tests can build headers with any
// length or checksum, including ones toByteArray would never produce.
QByteArray frameHeader(qint32 length, qint32 checksum)
{
    QByteArray bytes = DataFrame::signature();
    bytes.append(reinterpret_cast<const char *>(&length), 4);
    bytes.append(reinterpret_cast<const char *>(&checksum), 4);
    return bytes;
}

class DataFrameTest : public test_support::LogCapturingTest
{
};

TEST_F(DataFrameTest, FramesToTheByte)
{
    EXPECT_EQ(DataFrame(QByteArrayLiteral("abc")).toByteArray(), abcFrame);
    // 96354 follows from h = h * 31 + byte: (97 * 31 + 98) * 31 + 99 for a, b, c. The single byte
    // FF counts as signed -1, hence the second result of -1.
    EXPECT_EQ(DataFrame::checksum("abc"), 96354);
    EXPECT_EQ(DataFrame::checksum(hexBytes("FF")), -1);
    // An empty payload still gives a full header with zero length and zero checksum; only a
    // default-built frame is null.
    EXPECT_EQ(DataFrame(QByteArray()).toByteArray(), DataFrame::signature() + QByteArray(8, '\0'));
    EXPECT_TRUE(DataFrame().isNull());
}

TEST_F(DataFrameTest, ChecksumOverSignedBytesWrapsIn32Bits)
{
    QByteArray payload;
    for (int length = 0; length <= 70; ++length) {
        qint32 expected = 0;
        for (char byte : payload)
            expected = qint32(quint32(expected) * 31u + quint32(qint32(qint8(byte))));
        EXPECT_EQ(DataFrame::checksum(payload), expected) << "length " << length;
        // Values of length * 37 + 128 often have the high bit set, which exercises the signed-byte
        // path, and 70 bytes make the multiply wrap past 32 bits many times.
        payload.append(char(length * 37 + 128));
    }
}

TEST_F(DataFrameTest, ReadsWholeFramesOnly)
{
    QByteArray buffer = abcFrame;
    const DataFrame frame = DataFrame::readFrom(&buffer, maxLength);
    EXPECT_FALSE(frame.isNull());
    EXPECT_EQ(frame.data(), "abc");
    EXPECT_TRUE(buffer.isEmpty());

    QByteArray emptyFrame = DataFrame(QByteArray()).toByteArray();
    const DataFrame empty = DataFrame::readFrom(&emptyFrame, maxLength);
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.data().isEmpty());
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(DataFrameTest, ByteByByte)
{
    QByteArray buffer;
    for (qsizetype i = 0; i < abcFrame.size() - 1; ++i) {
        buffer.append(abcFrame.at(i));
        // Until the last byte arrives, readFrom returns null and leaves the buffer exactly as it
        // was, logging nothing for a partial signature.
        EXPECT_TRUE(DataFrame::readFrom(&buffer, maxLength).isNull()) << i;
        EXPECT_EQ(buffer, abcFrame.left(i + 1));
    }
    buffer.append(abcFrame.back());
    EXPECT_EQ(DataFrame::readFrom(&buffer, maxLength).data(), "abc");
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(DataFrameTest, TwoFramesInOneBuffer)
{
    const QByteArray second = DataFrame(QByteArrayLiteral("second")).toByteArray();
    QByteArray buffer = abcFrame + second;
    EXPECT_EQ(DataFrame::readFrom(&buffer, maxLength).data(), "abc");
    EXPECT_EQ(buffer, second);
    EXPECT_EQ(DataFrame::readFrom(&buffer, maxLength).data(), "second");
    // Each call takes only the frame at the front; once the buffer is empty the next call gives
    // null.
    EXPECT_TRUE(DataFrame::readFrom(&buffer, maxLength).isNull());
}

TEST_F(DataFrameTest, JunkBeforeAFrameIsDroppedWithOneLine)
{
    QByteArray buffer = QByteArrayLiteral("xyz") + abcFrame;
    EXPECT_EQ(DataFrame::readFrom(&buffer, maxLength).data(), "abc");
    ASSERT_EQ(criticalCount(), 1);
    // Index 3 is the length of the xyz junk before the frame.
    EXPECT_EQ(logs().lines().at(0).text,
              "Data frame signature  \"XPDEVDF:\"  found at index 3  while expected at zero "
              "index. All previous data will be ignored.");

    // Without a signature only the bytes that may begin one are kept.
    QByteArray junk = QByteArrayLiteral("no signature here XPDEVDF");
    EXPECT_TRUE(DataFrame::readFrom(&junk, maxLength).isNull());
    EXPECT_EQ(junk, "XPDEVDF");
    QByteArray shortJunk = QByteArrayLiteral("abc");
    EXPECT_TRUE(DataFrame::readFrom(&shortJunk, maxLength).isNull());
    EXPECT_EQ(shortJunk, "abc");
    EXPECT_EQ(criticalCount(), 1);
}

// Junk is looked at once: however much arrives without a signature, the
// buffer keeps 7 bytes, and a signature split across two reads is found.
TEST_F(DataFrameTest, JunkWithoutASignatureIsNotKept)
{
    QByteArray buffer;
    for (int read = 0; read < 64; ++read) {
        buffer.append(QByteArray(64 * 1024, char(read)));
        EXPECT_TRUE(DataFrame::readFrom(&buffer, maxLength).isNull());
        // Seven bytes is one short of the eight-byte signature: the most that could still be the
        // start of one.
        EXPECT_EQ(buffer.size(), 7);
    }
    buffer.append(abcFrame.left(5));
    // Of these 7 + 5 bytes the last 7 are kept, two junk bytes and then the signature's first
    // five, so the whole signature later sits at index 2, as the final check expects.
    EXPECT_TRUE(DataFrame::readFrom(&buffer, maxLength).isNull());
    buffer.append(abcFrame.mid(5));
    EXPECT_EQ(DataFrame::readFrom(&buffer, maxLength).data(), "abc");
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_EQ(criticalCountStartingWith("Data frame signature  \"XPDEVDF:\"  found at index 2 "), 1);
}

TEST_F(DataFrameTest, ImpossibleLengthCostsOnlyItsSignature)
{
    // A negative length and one past the limit are both refused. Only the signature is dropped, so
    // the length and checksum bytes become eight bytes of junk before abcFrame, hence index 8 and
    // two log lines.
    for (qint32 length : {-1, maxLength + 1}) {
        logs().clear();
        QByteArray buffer = frameHeader(length, 0) + abcFrame;
        EXPECT_EQ(DataFrame::readFrom(&buffer, maxLength).data(), "abc") << length;
        EXPECT_TRUE(buffer.isEmpty());
        EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Invalid dataLength: %1").arg(length)), 1);
        EXPECT_EQ(criticalCountStartingWith("Data frame signature  \"XPDEVDF:\"  found at index 8 "),
                  1);
        EXPECT_EQ(criticalCount(), 2);
    }
}

TEST_F(DataFrameTest, LengthAtTheLimitIsAllowed)
{
    const QByteArray payload(16, 'p');
    QByteArray buffer = DataFrame(payload).toByteArray();
    // A length equal to the limit passed to readFrom is accepted; only larger ones are refused.
    EXPECT_EQ(DataFrame::readFrom(&buffer, 16).data(), payload);
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(DataFrameTest, WrongChecksumCostsOneFrame)
{
    QByteArray buffer = frameHeader(3, 1) + "abc" + abcFrame;
    // The header claims checksum 1 but abc hashes to 96354. The damaged frame's 19 bytes are
    // dropped and this call returns null, so the caller must call again to get the next frame.
    EXPECT_TRUE(DataFrame::readFrom(&buffer, maxLength).isNull());
    EXPECT_EQ(criticalCount(), 1);
    EXPECT_EQ(logs().lines().at(0).text, "Wrong checksum: 96354 , while 1 expected");
    EXPECT_EQ(buffer, abcFrame);
    EXPECT_EQ(DataFrame::readFrom(&buffer, maxLength).data(), "abc");
}

} // namespace
