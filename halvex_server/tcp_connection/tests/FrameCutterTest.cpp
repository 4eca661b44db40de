/*
 * Checks FrameCutter::cut against a table of byte streams: each case gives the payloads cut out,
 * the number of frames refused and the bytes left in the buffer to wait for more input.
 */
#include "impl/FrameCutter.h"

#include "serialization/DataFrame.h"
#include "serialization/LittleEndian.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

namespace {

using tcp_connection_impl::FrameCutter;

// The payload limit given to cut; header(maxPayload + 1) declares a length one above it.
constexpr int maxPayload = 1000;

QByteArray frame(const QByteArray &payload)
{
    return DataFrame(payload).toByteArray();
}

// A frame header declaring the given length, with no payload behind it.
QByteArray header(qint32 length)
{
    QByteArray bytes = DataFrame::signature();
    little_endian::appendValue(bytes, length);
    little_endian::appendValue(bytes, qint32(0));
    return bytes;
}

class FrameCutterTest : public test_support::LogCapturingTest
{
};

TEST_F(FrameCutterTest, CutsWhatIsWholeAndKeepsOnlyWhatCanStillBecomeAFrame)
{
    QByteArray badChecksum = frame("bad");
    // Flipping the low bit of byte 12 makes cut refuse the frame, as the checksum cases expect.
    badChecksum[12] = char(badChecksum[12] ^ 1);
    const QByteArray sig = DataFrame::signature();
    // With no frame begun, cut keeps at most seven bytes: "xxxxxx" plus four signature bytes leave
    // three x's and those four.
    const struct
    {
        const char *name;
        QByteArray input;
        QList<QByteArray> payloads;
        int refused;
        QByteArray rest;
    } cases[] {
            {"two frames", frame("a") + frame("bc"), {"a", "bc"}, 0, ""},
            {"a frame and a half", frame("a") + frame("bc").left(17), {"a"}, 0, frame("bc").left(17)},
            {"junk then a frame", "junk" + frame("a"), {"a"}, 0, ""},
            {"junk only keeps seven bytes", QByteArray(5000, 'j') + "XPDEVDF", {}, 0, "XPDEVDF"},
            {"short junk is kept", "XPD", {}, 0, "XPD"},
            {"a header alone waits", header(5), {}, 0, header(5)},
            {"a length above the limit", header(maxPayload + 1) + frame("a"), {"a"}, 1, ""},
            {"a negative length", header(-4) + frame("a"), {"a"}, 1, ""},
            {"a wrong checksum, then more", badChecksum + frame("a") + badChecksum, {"a"}, 2, ""},
            {"an empty payload", frame(""), {""}, 0, ""},
            {"nothing", "", {}, 0, ""},
            {"a signature split", "xxxxxx" + sig.left(4), {}, 0, "xxx" + sig.left(4)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case works on its own copy, since cut changes the buffer it is given.
        QByteArray buffer = c.input;
        const FrameCutter::Result result = FrameCutter::cut(&buffer, maxPayload);
        EXPECT_EQ(result.payloads, c.payloads);
        EXPECT_EQ(result.refusedFrameCount, c.refused);
        EXPECT_EQ(buffer, c.rest);
    }
}

} // namespace
