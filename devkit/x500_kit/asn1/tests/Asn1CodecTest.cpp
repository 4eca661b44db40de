/*
 * Checks the codec octet by octet: encodings that appends must produce, length forms written and
 * read, identifier round trips, typed readers against appended values, wrong types and malformed
 * input, in-place reads, and the decoded-value limit shared by nested lists. Most tests loop over
 * a case table and stream the case's name or hex into each failure; LogCapturingTest supplies the
 * critical-log counts the length cases check.
 */
#include "Asn1ArgList.h"
#include "Asn1Length.h"

#include "test_support/LogCapturingTest.h"

#include <functional>

namespace {

// QByteArray::fromHex skips the spaces some cases use to split identifier, length and contents.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// One append call and the full encoding it must leave as the list's only value.
struct EncodingCase
{
    const char *name;
    std::function<void(Asn1ArgList &)> append;
    QByteArray expected;
};

// Builds a list in one expression so a nested SEQUENCE, SET or constructed value can be written
// inline as an argument.
Asn1ArgList listOf(const std::function<void(Asn1ArgList &)> &fill)
{
    Asn1ArgList list;
    fill(list);
    return list;
}

class Asn1CodecTest : public test_support::LogCapturingTest
{
};

TEST_F(Asn1CodecTest, AppendsWriteTheExpectedOctets)
{
    // Integer cases sit where minimal two's-complement contents grow: 127 fits one octet, but 128
    // needs a leading 00 so its top bit does not read as a sign, giving 02 02 00 80; likewise 200
    // as 00 c8, 40000 (0x9c40) as 00 9c 40 and -129 as ff 7f.
    const QList<EncodingCase> cases = {
        {"integer 0", [](Asn1ArgList &l) { l.appendInteger(0); }, hex("020100")},
        {"integer 127", [](Asn1ArgList &l) { l.appendInteger(127); }, hex("02017f")},
        {"integer 128", [](Asn1ArgList &l) { l.appendInteger(128); }, hex("02020080")},
        {"integer 200", [](Asn1ArgList &l) { l.appendInteger(200); }, hex("020200c8")},
        {"integer 300", [](Asn1ArgList &l) { l.appendInteger(300); }, hex("0202012c")},
        {"integer -1", [](Asn1ArgList &l) { l.appendInteger(-1); }, hex("0201ff")},
        {"integer -129", [](Asn1ArgList &l) { l.appendInteger(-129); }, hex("0202ff7f")},
        {"integer 40000", [](Asn1ArgList &l) { l.appendInteger(40000); }, hex("0203009c40")},
        {"integer min", [](Asn1ArgList &l) { l.appendInteger(INT_MIN); }, hex("020480000000")},
        {"enumerated 3", [](Asn1ArgList &l) { l.appendEnumerated(3); }, hex("0a0103")},
        {"boolean true", [](Asn1ArgList &l) { l.appendBoolean(true); }, hex("0101ff")},
        {"boolean false", [](Asn1ArgList &l) { l.appendBoolean(false); }, hex("010100")},
        {"null", [](Asn1ArgList &l) { l.appendNull(); }, hex("0500")},
        {"empty octets", [](Asn1ArgList &l) { l.appendOctetString(QByteArray()); }, hex("0400")},
        {"text counts bytes", [](Asn1ArgList &l) { l.appendOctetString(QStringLiteral("äö")); },
         hex("0404c3a4c3b6")},
        {"context primitive 0",
         [](Asn1ArgList &l) { l.appendContextPrimitive(0, QStringLiteral("äö")); },
         hex("8004c3a4c3b6")},
        {"context primitive 7", [](Asn1ArgList &l) { l.appendContextPrimitive(7, "uid"); },
         hex("8703756964")},
        {"context constructed 3",
         [](Asn1ArgList &l) {
             // Context class, constructed, tag 3 gives identifier 0xa3; length 0x0a covers the two
             // five-octet OCTET STRINGs.
             l.appendContextConstructed(3, listOf([](Asn1ArgList &inner) {
                                           inner.appendOctetString(QByteArray("uid"));
                                           inner.appendOctetString(QByteArray("abc"));
                                       }));
         },
         hex("a30a04037569640403616263")},
        {"empty sequence", [](Asn1ArgList &l) { l.appendSequence({}); }, hex("3000")},
        {"set of two",
         [](Asn1ArgList &l) {
             // The SET's contents are the inner list's bytes, three octets of INTEGER 1 and three
             // of BOOLEAN true, hence length 06.
             l.appendSet(listOf([](Asn1ArgList &inner) {
                 inner.appendInteger(1);
                 inner.appendBoolean(true);
             }));
         },
         hex("31060201010101ff")},
        {"high tag number",
         [](Asn1ArgList &l) { l.appendContextPrimitive(40, QStringLiteral("a")); },
         hex("9f280161")},
    };
    // Each append must add exactly one value, whatever nesting it encodes.
    for (const EncodingCase &c : cases) {
        Asn1ArgList list;
        c.append(list);
        EXPECT_EQ(list.toByteArray().toHex(), c.expected.toHex()) << c.name;
        EXPECT_EQ(list.size(), 1) << c.name;
    }
}

TEST_F(Asn1CodecTest, LengthOctetsAreWrittenInTheShortestAllowedForm)
{
    // From 65536 the writer jumps to the four-octet 0x84 form, so 70119 (0x0111e7) is written as
    // 84 00 01 11 e7 although three octets would hold it.
    const QList<QPair<quint32, QByteArray>> cases = {
        {0, hex("00")},          {127, hex("7f")},           {128, hex("8180")},
        {200, hex("81c8")},      {255, hex("81ff")},         {256, hex("820100")},
        {300, hex("82012c")},    {65535, hex("82ffff")},     {65536, hex("8400010000")},
        {70119, hex("84000111e7")}, {0xFFFFFFFF, hex("84ffffffff")},
    };
    for (const auto &[length, expected] : cases) {
        EXPECT_EQ(Asn1Length(length).toByteArray().toHex(), expected.toHex()) << length;
        // Decoding the expected octets too checks that the reader accepts every form the writer
        // produces.
        const Asn1Length decoded = Asn1Length::fromByteArray(expected);
        ASSERT_FALSE(decoded.isNull()) << length;
        EXPECT_EQ(decoded.length(), length);
    }
    // The writer pads to two octets only through 0x82.
    Asn1ArgList list;
    // A 300-octet string must start with 04 82 01 2c, the list writing lengths as Asn1Length does.
    list.appendOctetString(QByteArray(300, 'x'));
    EXPECT_TRUE(list.toByteArray().startsWith(hex("0482012c")));
}

TEST_F(Asn1CodecTest, ThreeOctetLengthsAreRead)
{
    // A directory entry of 70,119 content bytes as slapd writes it.
    const QByteArray entry = hex("30830111e7") + QByteArray(70119, 'a');
    Asn1ArgList list;
    ASSERT_TRUE(Asn1ArgList::fromByteArray(entry, list));
    EXPECT_EQ(list.size(), 1);
    QByteArray contents;
    // Without identifier and length rawValue gives the contents alone, so their size is the
    // decoded length.
    ASSERT_TRUE(list.rawValue(0, false, contents));
    EXPECT_EQ(contents.size(), 70119);

    // All four octets must be consumed and the three-octet form kept in octetCount.
    QByteArray data = hex("83010000");
    const Asn1Length length = Asn1Length::takeFromByteArray(data);
    EXPECT_EQ(length.length(), 65536u);
    EXPECT_EQ(length.octetCount(), 3);
    EXPECT_TRUE(data.isEmpty());
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(Asn1CodecTest, UnsupportedLengthFormsFailAndLogTheCount)
{
    struct Case
    {
        QByteArray octets;
        int loggedCount; // -1: fails silently
    };
    // loggedCount is the count the log line must name: 0x80 gives 0, 0x85 gives 5 and 0xff gives
    // 127; the rest state a supported count with too few octets, or are empty, and fail without a
    // log.
    const QList<Case> cases = {
        {hex("80"), 0},           // indefinite
        {hex("85 0000000001"), 5},
        {hex("ff"), 127},
        {hex("82 01"), -1}, // octets missing
        {hex("84ffffff"), -1},
        {{}, -1},
    };
    for (const Case &c : cases) {
        // Clearing the captured logs per case lets each case expect exactly one line.
        logs().clear();
        QByteArray data = c.octets;
        EXPECT_TRUE(Asn1Length::takeFromByteArray(data).isNull()) << c.octets.toHex().constData();
        EXPECT_EQ(data, c.octets);
        if (c.loggedCount < 0) {
            EXPECT_EQ(criticalCount(), 0) << c.octets.toHex().constData();
        } else {
            EXPECT_EQ(criticalCountStartingWith(
                          QStringLiteral("Unsupported Length octets number: %1").arg(c.loggedCount)),
                      1)
                << c.octets.toHex().constData();
        }
    }
}

TEST_F(Asn1CodecTest, IdentifiersDecodeAndRoundTrip)
{
    struct Case
    {
        QByteArray octets;
        bool decodes;
        int tagClass;
        bool constructed;
        int tagNumber;
    };
    // The single-octet cases cover several classes with and without the constructed bit (0x61 is
    // application, constructed, tag 1); 9f 7f is the largest tag the long form reaches.
    const QList<Case> cases = {
        {hex("30"), true, 0, true, 16},
        {hex("04"), true, 0, false, 4},
        {hex("61"), true, 1, true, 1},
        {hex("4a"), true, 1, false, 10},
        {hex("a0"), true, 2, true, 0},  // controls of a response
        {hex("80"), true, 2, false, 0}, // simple authentication
        {hex("9f7f"), true, 2, false, 127},
        {hex("00"), false, 0, false, 0},   // universal 0 is reserved
        {hex("20"), false, 0, false, 0},   // nor constructed
        {hex("1f80"), false, 0, false, 0}, // multi-octet tag
        {hex("1f"), false, 0, false, 0},   // second octet missing
        {hex("1f05"), false, 0, false, 0}, // long form of a short tag
        {{}, false, 0, false, 0},
    };
    for (const Case &c : cases) {
        // A trailing 00 checks that exactly the identifier octets are taken and the next octet
        // survives.
        QByteArray data = c.octets + hex("00");
        const Asn1Identifier identifier = Asn1Identifier::takeFromByteArray(data);
        const char *name = c.octets.toHex().constData();
        ASSERT_EQ(!identifier.isNull(), c.decodes) << name;
        if (!c.decodes) {
            EXPECT_EQ(data, c.octets + hex("00")) << name;
            continue;
        }
        EXPECT_EQ(identifier.tagClass(), c.tagClass) << name;
        EXPECT_EQ(identifier.isConstructed(), c.constructed) << name;
        EXPECT_EQ(identifier.tagNumber(), c.tagNumber) << name;
        EXPECT_EQ(data, hex("00")) << name;
        // Decodable octets must encode back unchanged.
        EXPECT_EQ(identifier.toByteArray(), c.octets) << name;
    }
    // Tag 128 would need a continuation bit in its second octet, so it does not encode.
    EXPECT_TRUE(Asn1Identifier(2, false, 128).toByteArray().isEmpty());
    EXPECT_EQ(Asn1Identifier().constructed(), -1);
    EXPECT_EQ(Asn1Identifier().tagClass(), -1);
}

TEST_F(Asn1CodecTest, ReadersGiveBackWhatWasAppended)
{
    // Pairs such as 127/128, -128/-129, 32767/32768 and 8388607/8388608 straddle the points where
    // contents grow from one to two, two to three and three to four octets; INT_MAX and INT_MIN
    // fill all four.
    const QList<int> integers = {0, 1, -1, 127, 128, -128, -129, 32767, 32768, 8388607,
                                 -8388608, 8388608, INT_MAX, INT_MIN};
    Asn1ArgList inner;
    inner.appendOctetString(QStringLiteral("ünï"));
    Asn1ArgList list;
    for (int value : integers)
        list.appendInteger(value);
    list.appendEnumerated(-5);
    // Embedded 00 and ff octets check that OCTET STRING contents pass through as bytes.
    list.appendOctetString(QByteArray("\x00\xff", 2));
    list.appendSequence(inner);
    list.appendSet(inner);

    Asn1ArgList parsed;
    // Parsing the encoded bytes back, rather than reading the built list, checks that parse finds
    // the boundaries append recorded.
    ASSERT_TRUE(Asn1ArgList::fromByteArray(list.toByteArray(), parsed));
    ASSERT_EQ(parsed.size(), integers.size() + 4);
    for (int i = 0; i < integers.size(); ++i) {
        int value = 0;
        ASSERT_TRUE(parsed.readInteger(i, value)) << integers[i];
        EXPECT_EQ(value, integers[i]);
    }
    int i = int(integers.size());
    int enumerated = 0;
    EXPECT_TRUE(parsed.readEnumerated(i, enumerated));
    EXPECT_EQ(enumerated, -5);
    QByteArray bytes;
    EXPECT_TRUE(parsed.readOctetString(i + 1, bytes));
    EXPECT_EQ(bytes, QByteArray("\x00\xff", 2));
    Asn1ArgList sequence;
    Asn1ArgList set;
    ASSERT_TRUE(parsed.readSequence(i + 2, sequence));
    ASSERT_TRUE(parsed.readSet(i + 3, set));
    QString text;
    EXPECT_TRUE(sequence.readOctetString(0, text));
    EXPECT_EQ(text, QStringLiteral("ünï"));
    // SEQUENCE and SET differ only in the identifier, so the lists read from them hold the same
    // contents.
    EXPECT_EQ(set.toByteArray(), sequence.toByteArray());
}

TEST_F(Asn1CodecTest, ReadersRefuseOtherTypesAndBadContents)
{
    Asn1ArgList list;
    // Seven values: INTEGER 5, an empty OCTET STRING, ENUMERATED 1, an INTEGER without contents,
    // one with five content octets, an empty SEQUENCE and an empty SET; the bad integers still
    // parse, since integer contents are checked only by readInteger.
    ASSERT_TRUE(Asn1ArgList::fromByteArray(
        hex("0201050400" "0a0101" "0200" "020500000000ff" "3000" "3100"), list));
    ASSERT_EQ(list.size(), 7);
    int number = 42;
    QByteArray bytes("unchanged");
    Asn1ArgList nested;
    EXPECT_TRUE(list.readInteger(0, number));
    EXPECT_EQ(number, 5);
    EXPECT_TRUE(list.readOctetString(1, bytes));
    // An empty OCTET STRING reads successfully and empties bytes.
    EXPECT_TRUE(bytes.isEmpty());
    bytes = "unchanged";
    number = 42;
    EXPECT_FALSE(list.readInteger(2, number)) << "ENUMERATED is not INTEGER";
    EXPECT_FALSE(list.readEnumerated(0, number)) << "and the other way round";
    EXPECT_FALSE(list.readInteger(3, number)) << "no contents";
    EXPECT_FALSE(list.readInteger(4, number)) << "five content octets";
    EXPECT_FALSE(list.readOctetString(0, bytes));
    EXPECT_FALSE(list.readSequence(6, nested)) << "a SET is not a SEQUENCE";
    EXPECT_FALSE(list.readSet(5, nested));
    EXPECT_FALSE(list.readInteger(7, number)) << "index past the end";
    EXPECT_FALSE(list.readInteger(-1, number));
    // After every failed read the outputs still hold their sentinels.
    EXPECT_EQ(number, 42);
    EXPECT_EQ(bytes, QByteArray("unchanged"));

    // A SEQUENCE whose contents are not complete values reads as failed.
    Asn1ArgList broken;
    // The outer parse succeeds since the contents 04 01 are parsed only by readSequence, where an
    // OCTET STRING claiming one octet finds none.
    ASSERT_TRUE(Asn1ArgList::fromByteArray(hex("30020401"), broken));
    EXPECT_FALSE(broken.readSequence(0, nested));
}

TEST_F(Asn1CodecTest, ListsWithIncompleteOrUnreadableValuesDoNotParse)
{
    const QList<QByteArray> malformed = {
        hex("020105" "04"),       // trailing identifier
        hex("020105" "0401"),     // trailing value short of its contents
        hex("0203"),              // contents missing
        hex("0480"),              // indefinite length
        hex("0484ffffffff"),      // four GiB declared
        hex("04847fffffff00"),    // just below 2^31, still far beyond the data
        hex("1f80" "00"),         // multi-octet tag
        hex("0000"),              // universal tag 0
        hex("30" "05" "020105"),  // SEQUENCE longer than the data
    };
    // Each parse starts on a list holding one NULL, so a failure that touched the list would show.
    for (const QByteArray &data : malformed) {
        Asn1ArgList list;
        list.appendNull();
        EXPECT_FALSE(Asn1ArgList::fromByteArray(data, list)) << data.toHex().constData();
        EXPECT_EQ(list.toByteArray(), hex("0500")) << "a failed parse leaves the list as it was";
    }
    Asn1ArgList empty;
    // Empty data is no error: it parses to a list of no values.
    EXPECT_TRUE(Asn1ArgList::fromByteArray({}, empty));
    EXPECT_EQ(empty.size(), 0);
}

TEST_F(Asn1CodecTest, RawValueGivesWholeElementsOrTheirContents)
{
    Asn1ArgList list;
    // a0 03 is a constructed [0] value holding the OCTET STRING 04 01 61; 0a 01 00 is ENUMERATED
    // 0.
    ASSERT_TRUE(Asn1ArgList::fromByteArray(hex("a0030401 61" "0a0100"), list));
    QByteArray raw;
    // With identifier and length the whole five-octet element comes back; without them only the
    // three contents octets.
    ASSERT_TRUE(list.rawValue(0, true, raw));
    EXPECT_EQ(raw.toHex(), hex("a003040161").toHex());
    ASSERT_TRUE(list.rawValue(0, false, raw));
    EXPECT_EQ(raw.toHex(), hex("040161").toHex());
    ASSERT_TRUE(list.rawValue(1, false, raw));
    EXPECT_EQ(raw.toHex(), hex("00").toHex());
    EXPECT_FALSE(list.rawValue(2, true, raw));
    EXPECT_EQ(list.identifier(0), Asn1Identifier(2, true, 0));
    EXPECT_TRUE(list.identifier(2).isNull());
}

// Empty values, the smallest there are: count of them inside a SEQUENCE
// (0x30 and four length octets) after an INTEGER (three octets).
QByteArray sequenceOfEmptyValues(qsizetype count)
{
    // Each 04 00 is a two-octet empty OCTET STRING; the SEQUENCE length is always 0x84 and four
    // octets, so the INTEGER and the header take 3 + 1 + 5 = 9 octets whatever the count.
    const QByteArray contents = hex("0400").repeated(count);
    const quint32 size = quint32(contents.size());
    QByteArray length(1, char(0x84));
    for (int shift = 24; shift >= 0; shift -= 8)
        length.append(char((size >> shift) & 0xFF));
    return hex("020101") + char(0x30) + length + contents;
}

TEST_F(Asn1CodecTest, OneArrayDecodesAtMostTheValueLimitWithItsNestedLists)
{
    struct Case
    {
        const char *name;
        qsizetype emptyValues;
        bool isRead;
    };
    // The outer list's two values count too.
    const QList<Case> cases = {
        {"up to the limit", Asn1ArgList::kMaxDecodedValues - 2, true},
        {"one past it", Asn1ArgList::kMaxDecodedValues - 1, false},
    };
    // With the INTEGER and SEQUENCE counted, kMaxDecodedValues - 2 inner values spend the budget
    // exactly, while kMaxDecodedValues - 1 needs one more than is left.
    for (const Case &c : cases) {
        Asn1ArgList outer;
        bool isOverLimit = true;
        // The top parse succeeds in both cases, since the SEQUENCE's contents are decoded only by
        // readSequence.
        ASSERT_TRUE(Asn1ArgList::fromByteArray(sequenceOfEmptyValues(c.emptyValues), outer,
                                               &isOverLimit))
            << c.name;
        EXPECT_FALSE(isOverLimit) << c.name;
        Asn1ArgList inner;
        EXPECT_EQ(outer.readSequence(1, inner), c.isRead) << c.name;
        // The budget is shared with the outer list, so the inner overrun shows there too, and a
        // failed read leaves inner empty.
        EXPECT_EQ(outer.isOverDecodedValueLimit(), !c.isRead) << c.name;
        EXPECT_EQ(inner.size(), c.isRead ? c.emptyValues : 0) << c.name;
    }
    // Past the limit at the top: the parse fails and says why.
    Asn1ArgList top;
    bool isOverLimit = false;
    EXPECT_FALSE(Asn1ArgList::fromByteArray(
        sequenceOfEmptyValues(Asn1ArgList::kMaxDecodedValues + 1).mid(9), top, &isOverLimit));
    EXPECT_TRUE(isOverLimit);
    // The flag, left true by the last parse, must turn false on an ordinary failure.
    EXPECT_FALSE(Asn1ArgList::fromByteArray(hex("0203"), top, &isOverLimit));
    EXPECT_FALSE(isOverLimit) << "a malformed list is no list over the limit";
}

TEST_F(Asn1CodecTest, OctetStringsAndContentsAreReadInPlace)
{
    Asn1ArgList list;
    // 04 03 holds "abc" from offset 2; 61 03 02 01 05 is a constructed [APPLICATION 1] value
    // holding INTEGER 5.
    const QByteArray data = hex("040361 6263" "6103 020105");
    ASSERT_TRUE(Asn1ArgList::fromByteArray(data, list));
    QByteArrayView view;
    ASSERT_TRUE(list.readOctetString(0, view));
    EXPECT_EQ(view, QByteArrayView("abc"));
    // The view must point into data itself, whose bytes the parsed list shares.
    EXPECT_EQ(view.data(), data.constData() + 2) << "no copy";
    // readOctetString wants the universal OCTET STRING identifier, so the application value is
    // refused.
    EXPECT_FALSE(list.readOctetString(1, view));
    Asn1ArgList contents;
    ASSERT_TRUE(list.readContents(1, contents)) << "an [APPLICATION 1] holding an INTEGER";
    int value = 0;
    ASSERT_TRUE(contents.readInteger(0, value));
    EXPECT_EQ(value, 5);
}

} // namespace
