/*
 * Checks how LDAPMessageFrame cuts whole LDAPMessages out of a receive buffer, and how it puts the
 * outer SEQUENCE back. takeFromBuffer reports Taken, NeedMore or Broken through an out-parameter
 * and returns the contents of the first SEQUENCE as the frame. Bytes it uses up are removed from
 * the buffer; what is left is kept for the next call.
 */
#include "impl/LDAPMessageFrame.h"

#include "HexBytes.h"

#include "test_support/LogCapturingTest.h"

using ldap_impl::LDAPMessageFrame;
using Cut = LDAPMessageFrame::Cut;

namespace {

class LdapMessageFrameTest : public test_support::LogCapturingTest
{
};

TEST_F(LdapMessageFrameTest, TheFirstElementIsCutFromItsHeaderAlone)
{
    struct Case
    {
        const char *name;
        QByteArray buffer;
        Cut cut;
        QByteArray frame;
        QByteArray left;
    };
    const QByteArray message = hex("3003 020101");
    // Only the first element's header is read, so whatever follows stays in the buffer, even an
    // undecodable element. Leading zero octets are skipped. The length limit is 0x04000000
    // (67108864 octets): a header announcing exactly that length waits for more input, one octet
    // over is Broken. Indefinite lengths and more than four length octets are also Broken. Up to
    // 1024 bytes without any SEQUENCE are kept; at 1025 they are dropped.
    const QList<Case> cases = {
        {"one message", message, Cut::Taken, hex("020101"), {}},
        {"two zero bytes first", hex("0000") + message, Cut::Taken, hex("020101"), {}},
        {"a message and half of the next", message + hex("3003 02"), Cut::Taken, hex("020101"),
         hex("300302")},
        {"a message and an undecodable element", message + hex("3080"), Cut::Taken,
         hex("020101"), hex("3080")},
        {"half a message", hex("3003 0201"), Cut::NeedMore, {}, hex("30030201")},
        {"identifier only", hex("30"), Cut::NeedMore, {}, hex("30")},
        {"length octets still to come", hex("3082 01"), Cut::NeedMore, {}, hex("308201")},
        {"three-octet length", hex("3083 000003 020101"), Cut::Taken, hex("020101"), {}},
        {"exactly the largest message, waiting", hex("3084 04000000 00"), Cut::NeedMore, {},
         hex("3084 04000000 00")},
        {"one byte over the largest message", hex("3084 04000001"), Cut::Broken, {}, {}},
        {"four GiB", hex("3084 ffffffff"), Cut::Broken, {}, {}},
        {"indefinite length", hex("3080 020101 0000"), Cut::Broken, {}, {}},
        {"five length octets", hex("3085 0000000003 020101"), Cut::Broken, {}, {}},
        {"empty", {}, Cut::NeedMore, {}, {}},
        {"1024 bytes without a SEQUENCE are kept", QByteArray(1024, 0x01), Cut::NeedMore, {},
         QByteArray(1024, 0x01)},
        {"1025 are dropped", QByteArray(1025, 0x01), Cut::NeedMore, {}, {}},
    };
    for (const Case &c : cases) {
        QByteArray buffer = c.buffer;
        // Preset to Taken so that NeedMore or Broken can only come from the function writing the
        // out-parameter.
        Cut cut = Cut::Taken;
        const LDAPMessageFrame frame = LDAPMessageFrame::takeFromBuffer(buffer, &cut);
        EXPECT_EQ(cut, c.cut) << c.name;
        EXPECT_EQ(frame.isNull(), c.cut != Cut::Taken) << c.name;
        EXPECT_EQ(frame.bytes().toHex(), c.frame.toHex()) << c.name;
        // The buffer contents after Broken are not checked.
        if (c.cut != Cut::Broken) {
            EXPECT_EQ(buffer.toHex(), c.left.toHex()) << c.name;
        }
    }
}

TEST_F(LdapMessageFrameTest, FramesWrapTheirBytesInOneSequence)
{
    EXPECT_EQ(LDAPMessageFrame(hex("020101 4200")).toByteArray().toHex(),
              hex("3005 020101 4200").toHex());
    // A null frame gives no bytes at all, not an empty SEQUENCE.
    EXPECT_TRUE(LDAPMessageFrame().toByteArray().isEmpty());
    const QByteArray large(300, 'x');
    // 300 is 0x012c and needs two length octets, so the long form 0x82 comes before them.
    EXPECT_EQ(LDAPMessageFrame(large).toByteArray(), hex("3082012c") + large);
}

} // namespace
