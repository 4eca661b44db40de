/*
 * Checks the text forms that ToStringBuilder gives and the class names StringUtil takes out of a
 * full method name, with the logs captured so that malformed input can be counted by its critical
 * lines. Each builder case starts from a fresh builder named "C" and adds its pairs in order, so
 * the position of a null flag among the pairs is what decides the shape.
 */
#include "prime/StringUtil.h"
#include "prime/ToStringBuilder.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

namespace {

using test_support::LogCapturingTest;

// LogCapturingTest collects the log lines of each test, which is where criticalCount() and
// criticalCountStartingWith() read from.
class TextFormTest : public LogCapturingTest
{
};

TEST_F(TextFormTest, NullFlagDecidesTheShapeOnlyWhenItComesFirst)
{
    struct Case
    {
        const char *label;
        QList<QPair<QString, QString>> pairs;
        QString expected;
    };
    // A true m_isNull as the first pair turns the whole form into "C[Null]", and a false one as
    // the first pair is dropped. Anywhere else it is an ordinary pair. Values are written as
    // given, with no escaping, and only a trailing ".toString()" is cut from a name.
    const QList<Case> cases = {
        {"no pairs", {}, "C[]"},
        {"only a false null flag", {{"m_isNull", "false"}}, "C[]"},
        {"true null flag first", {{"m_isNull", "true"}, {"m_a", "1"}}, "C[Null]"},
        {"false null flag first", {{"m_isNull", "false"}, {"m_a", "1"}}, "C[m_a=1]"},
        {"null flag second", {{"m_a", "1"}, {"m_isNull", "true"}}, "C[m_a=1, m_isNull=true]"},
        {"other label first", {{"isNull()", "true"}}, "C[isNull()=true]"},
        {"value kept as is", {{"m_a", "x, y]"}}, "C[m_a=x, y]]"},
        {"toString suffix cut", {{"m_properties.toString()", ""}}, "C[m_properties=]"},
        {"other suffixes kept", {{"m_status.name()", "Active"}}, "C[m_status.name()=Active]"},
        {"only trailing suffix cut", {{"toServerSslOptions().toString()", "S[]"}},
         "C[toServerSslOptions()=S[]]"},
    };
    for (const Case &c : cases) {
        // A new builder for each case, so pairs from one case never reach the next.
        ToStringBuilder builder(QStringLiteral("C"));
        for (const auto &[name, value] : c.pairs)
            builder.addString(name, value);
        EXPECT_EQ(builder.toString(), c.expected) << c.label;
    }
}

TEST_F(TextFormTest, ValueFormats)
{
    ToStringBuilder builder(QStringLiteral("V"));
    // Each add returns the builder, so the calls chain.
    builder.addBool("b", true)
            .addInt("i", -5)
            .addInt64("l", Q_INT64_C(-9223372036854775807) - 1)
            .addDouble("small", 0.1)
            .addDouble("large", 1234567.0)
            .addInt16List("s", {1, -2})
            .addInt64List("e", {})
            .addSize("z", QSize(3, 4))
            .addSize("invalid", QSize());
    // Doubles show at most six significant digits, so 1234567.0 becomes 1.23457e+06. A default
    // QSize is written with its own -1 by -1. The smallest qint64 is printed in full.
    EXPECT_EQ(builder.toString(),
              "V[b=true, i=-5, l=-9223372036854775808, small=0.1, large=1.23457e+06, s={1, -2}, "
              "e={}, z=QSize[3x4], invalid=QSize[-1x-1]]");
    // Reading the form twice gives the same text, so toString() leaves the builder unchanged.
    EXPECT_EQ(builder.toString(), builder.toString());
}

TEST_F(TextFormTest, ClassNamesFromMethodNames)
{
    const QString name = "client_server_protocol::ClearChatHistoryRequest::toString";
    EXPECT_EQ(StringUtil::fullClassNameFromFullMethodName(name),
              "client_server_protocol::ClearChatHistoryRequest");
    EXPECT_EQ(StringUtil::shortClassNameFromFullMethodName(name), "ClearChatHistoryRequest");
    EXPECT_EQ(StringUtil::fullClassNameFromFullMethodName("HostPort::toString"), "HostPort");
    EXPECT_EQ(StringUtil::shortClassNameFromFullMethodName("HostPort::toString"), "HostPort");
    // Empty parts between separators are skipped: "a::::B::f" gives "B" and "a::B".
    EXPECT_EQ(StringUtil::shortClassNameFromFullMethodName("a::::B::f"), "B");
    EXPECT_EQ(StringUtil::fullClassNameFromFullMethodName("a::::B::f"), "a::B");
    // Well-formed names log nothing critical.
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(TextFormTest, MalformedMethodNamesAreLoggedAndGiveNull)
{
    // A name with no "::" logs one critical line and returns a null string, not just an empty one.
    EXPECT_TRUE(StringUtil::shortClassNameFromFullMethodName("toString").isNull());
    EXPECT_EQ(criticalCountStartingWith("Wrong fullMethodName: \"toString\""), 1);
    EXPECT_TRUE(StringUtil::fullClassNameFromFullMethodName("").isNull());
    EXPECT_EQ(criticalCountStartingWith("fullMethodName is empty"), 1);
    EXPECT_TRUE(StringUtil::shortClassNameFromFullMethodName("::f::").isNull());
    // Three in all: the two named above, plus one for "::f::", which has no class part left.
    EXPECT_EQ(criticalCount(), 3);
}

TEST_F(TextFormTest, SplitIntoLines)
{
    // A lone "\r" and a "\r\n" each end one line, so "x\r\r\ny" has an empty line in the middle.
    EXPECT_EQ(StringUtil::splitIntoLines("x\r\r\ny"), QStringList({"x", "", "y"}));
    EXPECT_EQ(StringUtil::splitIntoLines("a\n"), QStringList({"a", ""}));
    // Empty input is one empty line, never an empty list.
    EXPECT_EQ(StringUtil::splitIntoLines(""), QStringList({""}));
    // "\n" and then "\r" are two separate breaks, which leaves three empty lines.
    EXPECT_EQ(StringUtil::splitIntoLines("\n\r"), QStringList({"", "", ""}));
}

} // namespace
