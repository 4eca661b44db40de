/*
 * Checks the control protocol's byte form directly. Messages are built from hand-made bytes: a
 * little-endian 16-bit type code followed by an ArgList. Decoding must give the expected fields,
 * the same bytes back, and exactly the expected critical log lines.
 */
#include "halvex_server_control_protocol/ControlMessages.h"

#include "test_support/LogCapturingTest.h"

namespace {

using namespace halvex_server_control_protocol;

// The type is written low byte first, so type 12 becomes 0x0c 0x00, followed by the encoded
// arguments.
QByteArray typed(qint16 type, const ArgList &args)
{
    QByteArray bytes;
    bytes.append(char(type & 0xff));
    bytes.append(char(type >> 8));
    return bytes + args.toByteArray();
}

class ControlProtocolTest : public test_support::LogCapturingTest
{
};

TEST_F(ControlProtocolTest, PingRequestRoundTripsByteForByte)
{
    ArgList args;
    args.appendInt32(5);
    args.appendInt64(1700000000123);
    args.appendInt64(4242);
    // Type 10 is PingRequest, and its fields are request id, client time and process id, in that
    // order.
    const QByteArray bytes = typed(10, args);
    const auto message = NetworkMessage::createFromByteArray(bytes);
    ASSERT_TRUE(message);
    ASSERT_EQ(message->type(), NetworkMessageType::PingRequest);
    const auto &ping = static_cast<const PingRequest &>(*message);
    EXPECT_EQ(ping.requestId(), 5);
    EXPECT_EQ(ping.clientTimestampUtcMillis(), 1700000000123);
    EXPECT_EQ(ping.processId(), 4242);
    EXPECT_EQ(ping.toByteArray(), bytes);
    // toString leaves out the process id.
    EXPECT_EQ(ping.toString(), "PingRequest[m_requestId=5, m_clientTimestampUtcMillis=1700000000123]");
    EXPECT_EQ(PingRequest().toString(), "PingRequest[Null]");
}

TEST_F(ControlProtocolTest, BadBytesGiveNullWithTheirLogLines)
{
    ArgList wrongThird;
    wrongThird.appendString("admin");
    wrongThird.appendString("hash");
    wrongThird.appendInt32(1);
    ArgList extra;
    extra.appendInt32(9);
    extra.appendString("ignored");
    // A single byte cannot hold the two-byte type. Type 2 is not a listed value and decodes as
    // Unknown (0). A trailing 0xff breaks the ArgList. An int32 third argument is refused for the
    // admin command. Extra arguments after the known ones are ignored.
    const struct
    {
        const char *what;
        QByteArray bytes;
        QStringList criticalLines;
        bool decodes;
    } cases[] = {
        {"one byte", QByteArray(1, '\x0a'),
         {"serializedNetworkMessage.length() too small: 1. Must be at least2.",
          "Unexpected NetworkMessage::NetworkMessageType: 0"},
         false},
        {"type 2", typed(2, ArgList()),
         {"Unexpected value: 2", "Unexpected NetworkMessage::NetworkMessageType: 0"}, false},
        {"body that is no ArgList", typed(12, ArgList()) + "\xff",
         {"Cannot create args"}, false},
        {"mistyped field", typed(14, wrongThird),
         {"Wrong args:", "Cannot create CreateOrUpdateAdminAccountCommand from QByteArray"}, false},
        {"extra entries", typed(12, extra), {}, true},
    };
    for (const auto &testCase : cases) {
        // The logs are cleared for each case so only this decode's lines are counted, each matched
        // by prefix and in order.
        logs().clear();
        const auto message = NetworkMessage::createFromByteArray(testCase.bytes);
        EXPECT_EQ(bool(message), testCase.decodes) << testCase.what;
        const auto lines = logs().linesOfType(QtCriticalMsg);
        ASSERT_EQ(lines.size(), testCase.criticalLines.size()) << testCase.what;
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].text.startsWith(testCase.criticalLines[i]))
                    << testCase.what << ": " << qPrintable(lines[i].text);
    }
}

TEST_F(ControlProtocolTest, AdminCommandNeverShowsTheHash)
{
    const CreateOrUpdateAdminAccountCommand command("admin", "5f4dcc3b5aa765d61d8327deb882cf99", 7);
    // The hash text stays out of toString; only its length, 32 characters, is shown.
    EXPECT_FALSE(command.toString().contains("5f4dcc3b"));
    EXPECT_TRUE(command.toString().contains("32"));
    // The full hash still travels in the encoded bytes.
    const auto decoded = NetworkMessage::createFromByteArray(command.toByteArray());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(static_cast<const CreateOrUpdateAdminAccountCommand &>(*decoded).passwordHash(),
              command.passwordHash());
}

} // namespace
