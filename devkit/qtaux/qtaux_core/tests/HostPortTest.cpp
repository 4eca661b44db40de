/*
 * Table tests for HostPort::fromString, the HostPort constructor and its two printers, and the
 * parseUInt16 and parseInt64 helpers. A HostPort can be null, meaning parsing failed or it was
 * default-built, or non-null yet invalid, such as a port of 0 or a blank host. Each case is
 * checked field by field.
 */
#include "prime/HostPort.h"
#include "misc/NumberParsing.h"

#include "test_support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(HostPortTest, ParsesAtTheLastColon)
{
    // Expected fields for one input. isNull and isValid are kept apart because "h:0" parses but is
    // not valid.
    struct Case
    {
        QString text;
        bool isNull;
        QString host;
        quint16 port;
        bool isValid;
    };
    // The split is at the last colon, so "::1:8443" gives host "::1" and brackets stay part of the
    // host. Spaces around the host and the port are trimmed. An empty host, an empty or
    // out-of-range port, a sign, trailing text or a hex prefix makes the result null, with an
    // empty host and port 0.
    const QList<Case> cases = {
        {"10.0.0.5:8443", false, "10.0.0.5", 8443, true},
        {" h : 80 ", false, "h", 80, true},
        {"::1:8443", false, "::1", 8443, true},
        {"[::1]:8443", false, "[::1]", 8443, true},
        {"h:65535", false, "h", 65535, true},
        {"h:0", false, "h", 0, false},
        {"10.0.0.5", true, {}, 0, false},
        {":8443", true, {}, 0, false},
        {"  :8443", true, {}, 0, false},
        {"10.0.0.5:", true, {}, 0, false},
        {"10.0.0.5:65536", true, {}, 0, false},
        {"10.0.0.5:-1", true, {}, 0, false},
        {"10.0.0.5:80x", true, {}, 0, false},
        {"10.0.0.5:0x50", true, {}, 0, false},
        {"", true, {}, 0, false},
    };
    // Each failing expectation is labelled with its input text.
    for (const Case &c : cases) {
        const HostPort hostPort = HostPort::fromString(c.text);
        EXPECT_EQ(hostPort.isNull(), c.isNull) << c.text.toStdString();
        EXPECT_EQ(hostPort.host(), c.host) << c.text.toStdString();
        EXPECT_EQ(hostPort.port(), c.port) << c.text.toStdString();
        EXPECT_EQ(hostPort.isValid(), c.isValid) << c.text.toStdString();
    }
}

TEST(HostPortTest, ConstructorKeepsItsArgumentsAndPrintsThem)
{
    // The constructor does not trim or check its arguments, so an all-space host is kept as it is:
    // not null, but invalid.
    const HostPort blank(QStringLiteral("   "), 80);
    EXPECT_FALSE(blank.isNull());
    EXPECT_FALSE(blank.isValid());
    EXPECT_EQ(blank.host(), QStringLiteral("   "));

    const HostPort ipv6(QStringLiteral("::1"), 443);
    // The host and port are joined with a plain colon, and no brackets are added for an IPv6 host.
    EXPECT_EQ(ipv6.toHostAndPortString(), QStringLiteral("::1:443"));
    EXPECT_EQ(ipv6.toString(), QStringLiteral("HostPort[m_host=::1, m_port=443]"));
    EXPECT_TRUE(HostPort(QString(), 0).isValid() == false);

    const HostPort null;
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(null.isValid());
    // A null HostPort still prints an empty host and port 0.
    EXPECT_EQ(null.toHostAndPortString(), QStringLiteral(":0"));
    EXPECT_EQ(null.toString(), QStringLiteral("HostPort[Null]"));
}

TEST(NumberParsingTest, OutputIsWrittenOnlyOnSuccess)
{
    // port starts at 7 so the test can see that each failed parse leaves it unwritten.
    quint16 port = 7;
    EXPECT_FALSE(parseUInt16(QStringLiteral("65536"), &port));
    EXPECT_FALSE(parseUInt16(QStringLiteral(""), &port));
    EXPECT_FALSE(parseUInt16(QStringLiteral("-1"), &port));
    EXPECT_EQ(port, 7);
    EXPECT_TRUE(parseUInt16(QStringLiteral("65535"), &port));
    EXPECT_EQ(port, 65535);
    // The optional third argument sets the base, so "ff" in base 16 gives 255.
    EXPECT_TRUE(parseUInt16(QStringLiteral("ff"), &port, 16));
    EXPECT_EQ(port, 255);

    qint64 id = 7;
    // One past qint64's maximum fails, while the minimum itself is accepted.
    EXPECT_FALSE(parseInt64(QStringLiteral("9223372036854775808"), &id));
    EXPECT_FALSE(parseInt64(QStringLiteral("12a"), &id));
    EXPECT_EQ(id, 7);
    EXPECT_TRUE(parseInt64(QStringLiteral("-9223372036854775808"), &id));
    EXPECT_EQ(id, std::numeric_limits<qint64>::min());
}

} // namespace
