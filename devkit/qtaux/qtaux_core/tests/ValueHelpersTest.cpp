/*
 * Checks small value helpers: UTC time formatting, version parsing, strict hex decoding, random
 * bytes and decisions, percent text, id list set operations and duration tallies. The fixture
 * captures logs, so the inputs that are refused can be counted by their critical lines. Each test
 * builds its own values, and only the TZ variable set in the first test touches the process, for
 * as long as that test runs.
 */
#include "misc/DurationTallyTable.h"
#include "misc/IdListFunctions.h"
#include "misc/PercentFormat.h"
#include "misc/RandomUtil.h"
#include "misc/TimeRange.h"
#include "prime/ByteArrayUtil.h"
#include "prime/UtcTime.h"
#include "prime/Version.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

namespace {

using test_support::LogCapturingTest;

class ValueHelpersTest : public LogCapturingTest
{
};

TEST_F(ValueHelpersTest, UtcTimesIgnoreTheMachineTimeZone)
{
    // A zone with both an offset and daylight saving time: UTC formatting must not be moved by it.
    qputenv("TZ", "America/New_York");
    const QString format = QStringLiteral("MMM d, yyyy HH:mm:ss");
    EXPECT_EQ(utcMillisToString(0, format), QStringLiteral("Jan 1, 1970 00:00:00"));
    EXPECT_EQ(utcMillisToString(-1000, format), QStringLiteral("Dec 31, 1969 23:59:59"));
    // A summer date, where daylight saving time would shift a local hour.
    EXPECT_EQ(utcMillisToString(1'720'000'800'000, format), QStringLiteral("Jul 3, 2024 10:00:00"));
    EXPECT_EQ(utcMillisToDateTime(0).offsetFromUtc(), 0);
    // Cleared here so that later tests see no forced zone.
    qunsetenv("TZ");

    // A default range runs from 0 to 0, so both of its ends show the epoch.
    EXPECT_EQ(TimeRange().toString(),
              QStringLiteral("Jan 1, 1970 00:00:00 - Jan 1, 1970 00:00:00"));
    EXPECT_EQ(TimeRange(0, 86'400'000).toString(),
              QStringLiteral("Jan 1, 1970 00:00:00 - Jan 2, 1970 00:00:00"));
}

TEST_F(ValueHelpersTest, VersionParsesUpToFourNumbers)
{
    struct Case
    {
        QString text;
        Version expected;
    };
    // Negative parts are accepted. An empty part, a fifth part, a non-digit, or a number too big
    // for an int gives Version().
    const QList<Case> cases = {
        {"1.2.3.4", Version(1, 2, 3, 4)}, {"3", Version(3, 0, 0, 0)}, {"3.1", Version(3, 1, 0, 0)},
        {"-1.2", Version(-1, 2, 0, 0)},   {"1..2", Version()},        {"", Version()},
        {"1.2.3.4.5", Version()},         {"1.x", Version()},         {"2147483648", Version()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Version::fromString(c.text), c.expected) << c.text.toStdString();
    // Five of the cases are refused, the empty text among them, and each one logs its own line.
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Invalid version format:")), 5);
    // The overflow case is the last in the list, so its line is the last one logged.
    EXPECT_EQ(logs().lines().last().text, QStringLiteral("Invalid version format: \"2147483648\""));

    EXPECT_EQ(Version(1, 2, 3, 40).toString(), QStringLiteral("1.2.3.40"));
    // The short form leaves out the fourth number.
    EXPECT_EQ(Version(1, 2, 3, 40).toShortString(), QStringLiteral("1.2.3"));
    EXPECT_EQ(Version().toString(), QStringLiteral("0.0.0.0"));
}

TEST_F(ValueHelpersTest, FromHexIsStrict)
{
    // Preset so the loop can show that a refused input leaves the output as it was.
    QByteArray out = "untouched";
    // Odd length, a non-hex letter, a sign, a space and a "0x" prefix are each refused.
    for (const char *bad : {"abc", "zz", "+f", " f", "0x"}) {
        EXPECT_FALSE(ByteArrayUtil::fromHex(bad, &out)) << bad;
        EXPECT_EQ(out, QByteArray("untouched"));
    }
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong hexEncoded arg:")), 5);
    EXPECT_EQ(logs().lines().first().text, QStringLiteral("Wrong hexEncoded arg: \"abc\""));

    ASSERT_TRUE(ByteArrayUtil::fromHex("0aFF", &out));
    EXPECT_EQ(out, QByteArray("\x0a\xff", 2));
    // An empty input succeeds and empties the output.
    ASSERT_TRUE(ByteArrayUtil::fromHex("", &out));
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(ValueHelpersTest, RandomBytesAndDecisions)
{
    // A negative count gives no bytes instead of failing.
    for (int count : {-1, 0, 1, 3, 33})
        EXPECT_EQ(RandomUtil::randomBytes(count).size(), qMax(count, 0));
    // Two 32-byte draws are all but sure to differ.
    EXPECT_NE(RandomUtil::randomBytes(32), RandomUtil::randomBytes(32));
    for (int i = 0; i < 100; ++i) {
        // Probabilities at or above 1 are always true. Those at or below 0, and NaN, are always
        // false.
        EXPECT_TRUE(RandomUtil::randomBool(1.5));
        EXPECT_TRUE(RandomUtil::randomBool(1.0));
        EXPECT_FALSE(RandomUtil::randomBool(0.0));
        EXPECT_FALSE(RandomUtil::randomBool(-0.5));
        EXPECT_FALSE(RandomUtil::randomBool(std::nan("")));
    }
}

TEST_F(ValueHelpersTest, PercentHasTwoDecimals)
{
    struct Case
    {
        double part;
        double total;
        const char *expected;
    };
    // 1 of 20000 is 0.005%, which rounds up to "0.01%". The last two cases show that only about
    // six significant digits are kept before the two decimals are padded.
    const Case cases[] = {
        {3, 0, "00.00%"}, {1, 3, "33.33%"},           {2, 3, "66.67%"},
        {1, 8, "12.50%"}, {1, 1, "100.00%"},          {1, 20000, "0.01%"},
        {0, 5, "0.00%"},  {123.4567, 1, "12345.70%"}, {1234.5678, 1, "123457.00%"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatPercent(c.part, c.total), QString::fromLatin1(c.expected));
}

TEST_F(ValueHelpersTest, IdListsAnswerSetQuestions)
{
    // True when the two lists share any id, and false when either list is empty.
    EXPECT_TRUE(containsAny({1, 2}, {3, 2}));
    EXPECT_FALSE(containsAny({1, 2}, {}));
    EXPECT_FALSE(containsAny({}, {1}));
    // Keeps the order of the first list and each shared id once: {5, 3, 5, 7} with {7, 5} gives
    // {5, 7}.
    EXPECT_EQ(intersectIds({5, 3, 5, 7}, {7, 5}), (QList<qint64> {5, 7}));
    EXPECT_TRUE(intersectIds({1}, {}).isEmpty());
}

TEST_F(ValueHelpersTest, DurationTalliesCountAndSum)
{
    DurationTallyTable table;
    for (int i = 0; i < 3; ++i)
        table.add(7, 1'000'000);
    table.add(8, 999'999);
    table.add(9, 5'000'000);

    // Sorted by total time, largest first: key 9 (5 ms), then key 7 (3 × 1 ms), then key 8
    // (0.999999 ms).
    const QList<DurationTally *> sorted = table.sortedByTotal();
    ASSERT_EQ(sorted.size(), 3);
    EXPECT_EQ(sorted[0]->key, 9);
    EXPECT_EQ(sorted[1]->key, 7);
    EXPECT_EQ(sorted[1]->count, 3);
    EXPECT_EQ(sorted[1]->totalNanoseconds, 3'000'000);
    EXPECT_EQ(sorted[1]->totalMillis(), 3);
    // totalMillis() drops the fraction, so 999999 ns is 0 ms.
    EXPECT_EQ(sorted[2]->totalMillis(), 0);

    // After clear() the table is empty and counts again from nothing.
    table.clear();
    EXPECT_TRUE(table.sortedByTotal().isEmpty());
    table.add(7, 1);
    EXPECT_EQ(table.sortedByTotal().first()->count, 1);
}

} // namespace
