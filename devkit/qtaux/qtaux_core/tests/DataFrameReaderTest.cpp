#include "serialization/DataFrameReader.h"

#include "prime/ManualClock.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

namespace {

QByteArray frame(const QByteArray &payload)
{
    return DataFrame(payload).toByteArray();
}

QByteArray withWrongChecksum(const QByteArray &payload)
{
    QByteArray bytes = frame(payload);
    bytes[12] = char(bytes[12] ^ 1);
    return bytes;
}

QByteArray header(qint32 length)
{
    return DataFrame::signature() + QByteArray(reinterpret_cast<const char *>(&length), 4)
           + QByteArray(4, '\0');
}

QByteArray impossibleHeader()
{
    return header(-1);
}

class DataFrameReaderTest : public test_support::LogCapturingTest
{
protected:
    QList<QByteArray> readAll()
    {
        QList<QByteArray> payloads;
        for (DataFrame f = reader.read(); !f.isNull(); f = reader.read())
            payloads.append(f.data());
        return payloads;
    }

    ManualClock clock;
    DataFrameReader reader;
};

TEST_F(DataFrameReaderTest, CutsFramesAsTheyArrive)
{
    const QByteArray stream = QByteArrayLiteral("junk") + frame("one") + frame("") + frame("three");
    QList<QByteArray> payloads;
    for (qsizetype i = 0; i < stream.size(); i += 5) {
        reader.append(stream.mid(i, 5));
        payloads += readAll();
    }
    EXPECT_EQ(payloads, QList<QByteArray>({"one", "", "three"}));
    EXPECT_EQ(reader.bufferedSize(), 0);
    EXPECT_EQ(reader.refusedFrameCount(), 0);
    EXPECT_EQ(criticalCountStartingWith("Data frame signature "), 1);
}

// What stays buffered is at most what can still become a frame; a
// damaged frame costs only itself.
TEST_F(DataFrameReaderTest, KeepsOnlyWhatCanStillBecomeAFrame)
{
    constexpr int maxLength = 1000;
    const QByteArray signature = DataFrame::signature();
    const struct
    {
        const char *name;
        QByteArray input;
        QList<QByteArray> payloads;
        int refused;
        qsizetype buffered;
        qint64 announced;
    } cases[] {
            {"nothing", "", {}, 0, 0, -1},
            {"a frame and a half", frame("a") + frame("bc").left(17), {"a"}, 0, 17, 2},
            {"a header alone waits", header(5), {}, 0, DataFrame::headerSize, 5},
            {"a header in part", header(5).left(15), {}, 0, 15, -1},
            {"junk only keeps seven bytes", QByteArray(5000, 'j') + "XPDEVDF", {}, 0, 7, -1},
            {"short junk is kept", "XPD", {}, 0, 3, -1},
            {"a signature split", "xxxxxx" + signature.left(4), {}, 0, 7, -1},
            {"a length above the limit", header(maxLength + 1) + frame("a"), {"a"}, 1, 0, -1},
            {"a length at the limit", frame(QByteArray(maxLength, 'p')),
             {QByteArray(maxLength, 'p')}, 0, 0, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DataFrameReader caseReader(maxLength);
        caseReader.append(c.input);
        QList<QByteArray> payloads;
        for (DataFrame f = caseReader.read(); !f.isNull(); f = caseReader.read())
            payloads.append(f.data());
        EXPECT_EQ(payloads, c.payloads);
        EXPECT_EQ(caseReader.refusedFrameCount(), c.refused);
        EXPECT_EQ(caseReader.bufferedSize(), c.buffered);
        EXPECT_EQ(caseReader.announcedLength(), c.announced);
    }
}

// A peer allowed larger frames once it is known: a frame begun is judged by
// the limit at the time its header is whole.
TEST_F(DataFrameReaderTest, ALimitChangedMidStreamHoldsForTheFramesReadAfterIt)
{
    const QByteArray large(100, 'l');
    DataFrameReader limited(10);
    limited.append(frame(large).left(DataFrame::headerSize - 1));
    EXPECT_TRUE(limited.read().isNull());
    limited.setMaxDataLength(100);
    limited.append(frame(large).mid(DataFrame::headerSize - 1));
    EXPECT_EQ(limited.read().data(), large);
    EXPECT_EQ(limited.refusedFrameCount(), 0);

    limited.setMaxDataLength(10);
    limited.append(frame(large) + frame("small"));
    EXPECT_EQ(limited.read().data(), "small");
    EXPECT_EQ(limited.refusedFrameCount(), 1);
}

// A frame under way takes what has come of it and a quarter more at the
// most, never twice that, and says beforehand what the next piece adds: an
// owner can draw it from a budget as it arrives. Whole, it takes nothing.
TEST_F(DataFrameReaderTest, AFrameUnderWayTakesLittleMoreThanWhatHasCome)
{
    constexpr qsizetype pieceSize = 4096;
    const QByteArray bytes = frame(QByteArray(1024 * 1024, 'f'));
    qsizetype held = 0;
    qsizetype at = 0;
    for (; at + pieceSize < bytes.size(); at += pieceSize) {
        const qsizetype growth = reader.growthFor(pieceSize);
        reader.append(bytes.mid(at, pieceSize));
        ASSERT_TRUE(reader.read().isNull());
        ASSERT_EQ(reader.heldBytes(), held + growth) << at;
        held = reader.heldBytes();
        ASSERT_LE(held, reader.bufferedSize() + reader.bufferedSize() / 4 + pieceSize) << at;
    }
    reader.append(bytes.mid(at));
    EXPECT_EQ(reader.read().data().size(), 1024 * 1024);
    EXPECT_TRUE(reader.read().isNull());
    EXPECT_EQ(reader.heldBytes(), 0);
}

// Damaged frames cost themselves only, until a peer has sent a few: then the
// stream is refused for good, and its owner drops the peer.
TEST_F(DataFrameReaderTest, RefusesTheStreamAfterAFewDamagedFrames)
{
    reader.append(withWrongChecksum("a") + frame("b") + impossibleHeader() + frame("c"));
    EXPECT_EQ(readAll(), QList<QByteArray>({"b", "c"}));
    EXPECT_EQ(reader.refusedFrameCount(), 2);
    EXPECT_FALSE(reader.isStreamRefused());

    reader.append(withWrongChecksum("d") + frame("e"));
    EXPECT_TRUE(readAll().isEmpty());
    EXPECT_TRUE(reader.isStreamRefused());
    EXPECT_EQ(reader.bufferedSize(), 0);
    reader.append(frame("f"));
    EXPECT_TRUE(readAll().isEmpty());
    EXPECT_EQ(reader.bufferedSize(), 0);

    EXPECT_EQ(criticalCountStartingWith("Wrong checksum:"), 2);
    EXPECT_EQ(criticalCountStartingWith("Invalid dataLength: -1"), 1);
    EXPECT_EQ(criticalCountStartingWith("Data frame stream refused after 3 frames"), 1);
}

// A peer that sends junk before every frame gets a few lines a minute, and
// the next minute says how many were left out.
TEST_F(DataFrameReaderTest, LogLinesOfAStreamAreThinned)
{
    const auto sendJunkAndFrames = [this](int count) {
        for (int i = 0; i < count; ++i) {
            reader.append(QByteArrayLiteral("?") + frame("x"));
            EXPECT_EQ(readAll().size(), 1);
        }
    };
    sendJunkAndFrames(1000);
    EXPECT_EQ(criticalCount(), DataFrameReader::logLinesPerWindow);

    clock.advance(DataFrameReader::logWindowMillis);
    sendJunkAndFrames(1);
    EXPECT_EQ(criticalCountStartingWith("990 data frame errors of this stream were not logged."), 1);
    EXPECT_EQ(criticalCount(), DataFrameReader::logLinesPerWindow + 2);
    EXPECT_FALSE(reader.isStreamRefused());
}

} // namespace
