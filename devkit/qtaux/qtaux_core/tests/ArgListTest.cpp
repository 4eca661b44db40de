/*
 * Checks ArgList's byte format, parsing and text forms through its public calls, along with
 * ArgType's code range and names. Lists are built with the appenders, turned into bytes and parsed
 * back, or parsed from hand-written hex through hexBytes; small helpers wrap these common steps.
 * The rejection tests check that malformed, truncated, over-nested or unsupported-code input fails
 * and leaves the destination untouched. The text-form tests pin exact strings, excerpt cuts and
 * hidden-content summaries.
 */
#include "HexBytes.h"

#include "serialization/ArgList.h"

#include "test_support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// EXPECT rather than ASSERT: a failed parse is reported with the bytes in hex, and the test goes
// on with an empty list.
ArgList parsed(const QByteArray &bytes)
{
    ArgList list;
    EXPECT_TRUE(ArgList::fromByteArray(bytes, &list)) << bytes.toHex(' ').toStdString();
    return list;
}

// No expectation of its own, for tests that check both outcomes.
bool parses(const QByteArray &bytes)
{
    ArgList list;
    return ArgList::fromByteArray(bytes, &list);
}

QByteArray nestedIn(const QByteArray &inner)
{
    // 0x16 is 22, the ArgList type code. The inner size follows as a 4-byte length copied raw,
    // which is little-endian on the processors the format is built for.
    QByteArray bytes = hexBytes("16");
    const qint32 length = qint32(inner.size());
    bytes.append(reinterpret_cast<const char *>(&length), 4);
    return bytes + inner;
}

// One entry of every type the appenders write, with interesting values.
ArgList listOfEveryAppender()
{
    ArgList list;
    list.appendBool(true);
    // Extremes: the smallest Int8 and Int64, a UInt32 above the Int32 range, an empty vector, a
    // zero byte inside the ByteArray, non-ASCII text, a null QString among the items, and a
    // negative Size height.
    list.appendInt8(-128);
    list.appendInt16(-2);
    list.appendUInt16(65535);
    list.appendInt32(-100000);
    list.appendUInt32(4000000000u);
    list.appendInt64(std::numeric_limits<qint64>::min());
    list.appendDouble(-0.25);
    list.appendInt16Vector({1, -1, 32767});
    list.appendInt64Vector({});
    ArgList nested;
    nested.appendString(QStringLiteral("inner"));
    list.appendArgList(nested);
    list.appendByteArray(QByteArray("\x00\xff", 2));
    list.appendString(QStringLiteral("Grüße, 世界"));
    list.appendStringList({QStringLiteral("a"), QString(), QStringLiteral("ü")});
    list.appendSize(QSize(640, -1));
    return list;
}

TEST(ArgListTest, DocumentedExampleToTheByte)
{
    ArgList list;
    list.appendInt16(258);
    list.appendString(QStringLiteral("ab"));
    // 04 is the Int16 code with 258 (0x0102) low byte first; 1A is 26, the String code, with a
    // length of 2 and then the two text bytes.
    const QByteArray expected = hexBytes("04 02 01 1A 02 00 00 00 61 62");
    EXPECT_EQ(list.toByteArray(), expected);
    EXPECT_EQ(list.toString(), "ArgList[Int16:258, String[ab]]");

    // Parsing and writing again must give back the same bytes.
    const ArgList back = parsed(expected);
    EXPECT_EQ(back.count(), 2);
    EXPECT_EQ(back.toByteArray(), expected);
    qint16 number = 0;
    QString text;
    EXPECT_TRUE(back.getInt16(0, &number));
    EXPECT_TRUE(back.getString(1, &text));
    EXPECT_EQ(number, 258);
    EXPECT_EQ(text, "ab");
}

TEST(ArgListTest, EmptyListsAndEmptyNestedList)
{
    const ArgList empty = parsed(QByteArray());
    EXPECT_EQ(empty.count(), 0);
    EXPECT_TRUE(ArgList().toByteArray().isEmpty());
    EXPECT_EQ(ArgList().toString(), "ArgList[]");

    ArgList parent;
    parent.appendArgList(ArgList());
    // An empty nested list is its code and a zero length.
    EXPECT_EQ(parent.toByteArray(), hexBytes("16 00 00 00 00"));
    EXPECT_EQ(parent.toString(), "ArgList[ArgList[]]");
    // nested starts with an entry, so the check shows that getArgList replaces the destination
    // rather than adding to it.
    ArgList nested;
    nested.appendBool(false);
    EXPECT_TRUE(parent.getArgList(0, &nested));
    EXPECT_EQ(nested.count(), 0);
}

TEST(ArgListTest, EveryAppenderReadsBackThroughItsGetter)
{
    const ArgList list = parsed(listOfEveryAppender().toByteArray());
    // 15 entries, in the order listOfEveryAppender appends them; the getter indexes below follow
    // that order.
    ASSERT_EQ(list.count(), 15);
    bool flag = false;
    qint8 int8 = 0;
    qint16 int16 = 0;
    quint16 uint16 = 0;
    qint32 int32 = 0;
    quint32 uint32 = 0;
    qint64 int64 = 0;
    double real = 0;
    QList<qint16> int16s;
    // int64s and texts start non-empty, to show that the getters replace the destination.
    QList<qint64> int64s = {9};
    ArgList nested;
    QByteArray bytes;
    QString text;
    QStringList texts = {QStringLiteral("old")};
    QSize size;
    ASSERT_TRUE(list.getBool(0, &flag) && list.getInt8(1, &int8) && list.getInt16(2, &int16)
                && list.getUInt16(3, &uint16) && list.getInt32(4, &int32)
                && list.getUInt32(5, &uint32) && list.getInt64(6, &int64)
                && list.getDouble(7, &real) && list.getInt16Vector(8, &int16s)
                && list.getInt64Vector(9, &int64s) && list.getArgList(10, &nested)
                && list.getByteArray(11, &bytes) && list.getString(12, &text)
                && list.getStringList(13, &texts) && list.getSize(14, &size));
    EXPECT_TRUE(flag);
    EXPECT_EQ(int8, -128);
    EXPECT_EQ(int16, -2);
    EXPECT_EQ(uint16, 65535);
    EXPECT_EQ(int32, -100000);
    EXPECT_EQ(uint32, 4000000000u);
    EXPECT_EQ(int64, std::numeric_limits<qint64>::min());
    EXPECT_EQ(real, -0.25);
    EXPECT_EQ(int16s, QList<qint16>({1, -1, 32767}));
    EXPECT_TRUE(int64s.isEmpty());
    EXPECT_EQ(nested.toString(), "ArgList[String[inner]]");
    EXPECT_EQ(bytes, QByteArray("\x00\xff", 2));
    EXPECT_EQ(text, QStringLiteral("Grüße, 世界"));
    EXPECT_EQ(texts, QStringList({"a", "", QStringLiteral("ü")}));
    EXPECT_EQ(size, QSize(640, -1));
}

TEST(ArgListTest, TypedVectorsWithoutAppendersRead)
{
    // Codes 16, 17, 19, 20 and 21 hold two elements each.
    const ArgList list = parsed(hexBytes("10 02 00 00 00 ff ff ff ff 02 00 00 00"
                                         "11 02 00 00 00 ff ff ff ff 02 00 00 00"
                                         "13 01 00 00 00 ff ff ff ff ff ff ff ff"
                                         "14 01 00 00 00 00 00 c0 3f"
                                         "15 01 00 00 00 00 00 00 00 00 00 f8 3f"));
    QList<qint32> int32s;
    QList<quint32> uint32s;
    QList<quint64> uint64s;
    QList<float> floats;
    QList<double> doubles;
    ASSERT_TRUE(list.getInt32Vector(0, &int32s));
    ASSERT_TRUE(list.getUInt32Vector(1, &uint32s));
    ASSERT_TRUE(list.getUInt64Vector(2, &uint64s));
    ASSERT_TRUE(list.getFloatVector(3, &floats));
    ASSERT_TRUE(list.getDoubleVector(4, &doubles));
    EXPECT_EQ(int32s, QList<qint32>({-1, 2}));
    EXPECT_EQ(uint32s, QList<quint32>({4294967295u, 2}));
    EXPECT_EQ(uint64s, QList<quint64>({18446744073709551615ull}));
    EXPECT_EQ(floats, QList<float>({1.5f}));
    EXPECT_EQ(doubles, QList<double>({1.5}));
    EXPECT_EQ(list.toString(),
              "ArgList[Int32Vector(2)[-1, 2], UInt32Vector(2)[4294967295, 2], "
              "UInt64Vector(1)[18446744073709551615], FloatVector(1)[1.5], DoubleVector(1)[1.5]]");
}

TEST(ArgListTest, RejectedBytes)
{
    struct Case
    {
        const char *label;
        QByteArray bytes;
    };
    // Negative lengths and counts, counts larger than the bytes left, and cuts inside a length or
    // a payload are all refused rather than clamped.
    QList<Case> cases = {
        {"Int32 code without payload", hexBytes("06")},
        {"Int32 one byte short", hexBytes("06 01 02 03")},
        {"valid list and a stray byte", hexBytes("01 01 02")},
        {"ByteArray negative length", hexBytes("18 ff ff ff ff")},
        {"String negative length", hexBytes("1a fe ff ff ff 61")},
        {"String longer than the bytes", hexBytes("1a 03 00 00 00 61 62")},
        {"Int64Vector negative count", hexBytes("12 ff ff ff ff")},
        {"Int64Vector huge count", hexBytes("12 ff ff ff 7f 00 00 00 00 00 00 00 00")},
        {"DoubleVector count past the end", hexBytes("15 02 00 00 00 00 00 00 00 00 00 00 00")},
        {"length cut short", hexBytes("18 01 00")},
        {"nested negative length", hexBytes("16 ff ff ff ff")},
        {"nested longer than the bytes", hexBytes("16 02 00 00 00 01")},
        {"nested with a bad entry", nestedIn(hexBytes("00"))},
        {"nested with a truncated entry", nestedIn(hexBytes("04 01"))},
        {"StringList item with negative length", hexBytes("1b 01 00 00 00 ff ff ff ff")},
        {"StringList item past the end", hexBytes("1b 02 00 00 00 01 00 00 00 61")},
        {"StringList huge count", hexBytes("1b ff ff ff 7f 00 00 00 00")},
    };
    // These codes have names but no byte form, so they must fail at the front, after a good entry,
    // and inside a nested list. The 16 zero bytes make sure the failure comes from the code and
    // not from a short payload.
    for (int code : {0, 23, 25, 29, 31, 32, 33, 35}) {
        cases.append({"rejected code before a valid entry",
                      QByteArray(1, char(code)) + QByteArray(16, '\0')});
        cases.append({"rejected code after a valid entry",
                      hexBytes("01 01") + QByteArray(1, char(code)) + QByteArray(16, '\0')});
        cases.append({"rejected code in a nested list",
                      nestedIn(QByteArray(1, char(code)) + QByteArray(16, '\0'))});
    }
    // 36 to 255 lie past RectF, the last code.
    for (int code = 36; code <= 255; ++code)
        cases.append({"byte outside the codes", QByteArray(1, char(code)) + QByteArray(16, '\0')});

    for (const Case &c : cases) {
        // fromByteArray must leave a destination it fails on as it was: one Int8 7, written as 02
        // 07.
        ArgList untouched;
        untouched.appendInt8(7);
        EXPECT_FALSE(ArgList::fromByteArray(c.bytes, &untouched))
                << c.label << ": " << c.bytes.toHex(' ').toStdString();
        EXPECT_EQ(untouched.toByteArray(), hexBytes("02 07")) << c.label;
    }
}

TEST(ArgListTest, EveryTruncationFailsExceptAtEntryBoundaries)
{
    ArgList list = listOfEveryAppender();
    // A nested copy makes cuts inside a nested list count too.
    list.appendArgList(listOfEveryAppender());
    const QByteArray bytes = list.toByteArray();

    // The valid cut points are 0 and the size of every prefix of whole entries; e.g. the first
    // boundary after 0 is 2, the size of the Bool entry.
    QList<qsizetype> boundaries = {0};
    for (qint64 i = 0; i < list.count(); ++i) {
        ArgList single = list;
        // Removing entries from the end leaves the first i + 1.
        for (qint64 j = list.count() - 1; j > i; --j)
            single.removeLast();
        boundaries.append(single.toByteArray().size());
    }
    // Every length from 0 to the whole size is tried, so each cut inside an entry must fail.
    for (qsizetype length = 0; length <= bytes.size(); ++length)
        EXPECT_EQ(parses(bytes.left(length)), boundaries.contains(length)) << "length " << length;
}

TEST(ArgListTest, NestingDepthIsBounded)
{
    // Wraps an empty list depth times, each level a single ArgList entry.
    const auto nestedBytes = [](int depth) {
        ArgList list;
        for (int i = 0; i < depth; ++i) {
            ArgList parent;
            parent.appendArgList(list);
            list = parent;
        }
        return list.toByteArray();
    };
    // The limit is inclusive: maxNestingDepth levels parse, and one more does not.
    EXPECT_TRUE(parses(nestedBytes(ArgList::maxNestingDepth)));
    EXPECT_FALSE(parses(nestedBytes(ArgList::maxNestingDepth + 1)));

    // A hostile peer gets no deep recursion: a million levels cost only 5 bytes each.
    constexpr qint32 levels = 1000000;
    QByteArray hostile;
    hostile.reserve(levels * 5);
    for (qint32 i = 0; i < levels; ++i) {
        // Each level's length covers exactly the levels inside it, the innermost getting 0. The
        // outermost gets 4999995, the whole 5000000 bytes less its own 5. The bytes are
        // consistent, so only the depth can make the parse fail.
        const qint32 innerLength = (levels - 1 - i) * 5;
        hostile.append(char(ArgType::ArgList));
        hostile.append(reinterpret_cast<const char *>(&innerLength), 4);
    }
    EXPECT_FALSE(parses(hostile));
}

TEST(ArgListTest, ParseOnlyCodesParseAndPrintButHaveNoGetter)
{
    const ArgList list = parsed(hexBytes("03 c8"                                  // UInt8 200
                                         "09 ff ff ff ff ff ff ff ff"             // UInt64 max
                                         "0a 00 00 c0 3f"                         // Float 1.5
                                         "0c 02 00 00 00 ff 01"                   // Int8Vector
                                         "0d 02 00 00 00 ff 01"                   // UInt8Vector
                                         "0f 01 00 00 00 ff ff"                   // UInt16Vector
                                         "1c 01 00 00 00 fe ff ff ff"             // Point
                                         "22 00 00 00 00 00 00 00 00 80 02 00 00 e0 01 00 00"));
    EXPECT_EQ(list.toString(),
              "ArgList[UInt8:200, UInt64:18446744073709551615, Float:1.5, Int8Vector(2)[-1, 1], "
              "UInt8Vector(2)[255, 1], UInt16Vector(1)[65535], Point[1, -2], Rect[0, 0, 640x480]]");
    // The destinations start at 5, to show that a refused getter writes nothing.
    qint8 int8 = 5;
    qint64 int64 = 5;
    double real = 5;
    QList<qint16> int16s = {5};
    QSize size(5, 5);
    // Each getter is tried on an entry of a nearby type: UInt8 as Int8, UInt64 as Int64, Float as
    // Double, UInt16Vector as Int16Vector, and Point as Size.
    EXPECT_FALSE(list.getInt8(0, &int8));
    EXPECT_FALSE(list.getInt64(1, &int64));
    EXPECT_FALSE(list.getDouble(2, &real));
    EXPECT_FALSE(list.getInt16Vector(5, &int16s));
    EXPECT_FALSE(list.getSize(6, &size));
    EXPECT_EQ(int8, 5);
    EXPECT_EQ(int64, 5);
    EXPECT_EQ(real, 5);
    EXPECT_EQ(int16s, QList<qint16>({5}));
    EXPECT_EQ(size, QSize(5, 5));
}

TEST(ArgListTest, GettersNeverConvertAndCheckTheIndex)
{
    ArgList list;
    list.appendInt16(3);
    qint32 int32 = 9;
    qint16 int16 = 9;
    // The Int16 entry is refused as Int32, and -1 and 1 fall outside the one-entry list.
    EXPECT_FALSE(list.getInt32(0, &int32));
    EXPECT_FALSE(list.getInt16(-1, &int16));
    EXPECT_FALSE(list.getInt16(1, &int16));
    EXPECT_EQ(int32, 9);
    EXPECT_EQ(int16, 9);

    bool flag = false;
    // A Bool byte of 7 reads as true.
    EXPECT_TRUE(parsed(hexBytes("01 07")).getBool(0, &flag));
    EXPECT_TRUE(flag);
}

TEST(ArgListTest, StringListWithoutItems)
{
    // A count of 0 and a count of -1 both read as an empty list, although a negative length
    // elsewhere is refused.
    for (const char *hex : {"1b 00 00 00 00", "1b ff ff ff ff"}) {
        QStringList texts = {QStringLiteral("old")};
        EXPECT_TRUE(parsed(hexBytes(hex)).getStringList(0, &texts)) << hex;
        EXPECT_TRUE(texts.isEmpty()) << hex;
    }
    ArgList list;
    list.appendStringList({});
    EXPECT_EQ(list.toByteArray(), hexBytes("1b 00 00 00 00"));
    EXPECT_EQ(list.toString(), "ArgList[StringList[]]");
}

// Qt's own decoding drops an initial byte-order mark; a text must come back
// as it was sent, also one that begins with U+FEFF.
TEST(ArgListTest, TextsKeepALeadingByteOrderMark)
{
    const QString bom(QChar(0xFEFF));
    const QStringList texts{bom + QStringLiteral("text"), bom, bom + bom, QStringLiteral("a") + bom};
    ArgList list;
    for (const QString &text : texts)
        list.appendString(text);
    list.appendStringList(texts);
    const ArgList readBack = parsed(list.toByteArray());
    for (int i = 0; i < texts.size(); ++i) {
        QString text;
        EXPECT_TRUE(readBack.getString(i, &text));
        EXPECT_EQ(text, texts[i]);
    }
    QStringList readTexts;
    // The StringList was appended after the four strings, so it sits at index texts.size().
    EXPECT_TRUE(readBack.getStringList(texts.size(), &readTexts));
    EXPECT_EQ(readTexts, texts);

    // The text form shows them as the readers do.
    const QString shown = texts.join(QStringLiteral(", "));
    EXPECT_EQ(readBack.toString(), QStringLiteral("ArgList[String[%1], String[%2], String[%3], "
                                                  "String[%4], StringList[%5]]")
                                           .arg(texts[0], texts[1], texts[2], texts[3], shown));
    // A lone byte-order mark stays one character in the single-entry form too.
    EXPECT_EQ(readBack.entryToString(1), QStringLiteral("String[") + bom + QLatin1Char(']'));
}

TEST(ArgListTest, RemovingEntries)
{
    ArgList list = parsed(hexBytes("04 02 01 1A 02 00 00 00 61 62"));
    // Indexes 2 and -1 fall outside the two entries.
    EXPECT_FALSE(list.removeAt(2));
    EXPECT_FALSE(list.removeAt(-1));
    EXPECT_TRUE(list.removeAt(0));
    EXPECT_EQ(list.toByteArray(), hexBytes("1A 02 00 00 00 61 62"));
    QString text;
    EXPECT_TRUE(list.getString(0, &text));
    EXPECT_EQ(text, "ab");

    ArgList three;
    three.appendInt8(1);
    three.appendInt16(2);
    three.appendInt8(3);
    // Removing the middle entry moves the last one down to index 1.
    EXPECT_TRUE(three.removeAt(1));
    qint8 last = 0;
    EXPECT_TRUE(three.getInt8(1, &last));
    EXPECT_EQ(last, 3);
    EXPECT_TRUE(three.removeLast());
    EXPECT_TRUE(three.removeLast());
    // removeLast on an empty list reports false.
    EXPECT_FALSE(three.removeLast());
    EXPECT_TRUE(three.toByteArray().isEmpty());
}

TEST(ArgListTest, TextFormsOfValues)
{
    struct Case
    {
        std::function<void(ArgList &)> append;
        const char *text;
    };
    // Vectors and byte arrays print whole at 7 elements; at 8 and at 10 only the first and last
    // three show around " .. ". Bytes print as signed numbers (FE as -2), a Double with six
    // significant digits, and text unescaped, brackets and quotes included.
    const QList<Case> cases = {
        {[](ArgList &l) { l.appendInt64Vector({1, 2, 3, 4, 5, 6, 7}); },
         "Int64Vector(7)[1, 2, 3, 4, 5, 6, 7]"},
        {[](ArgList &l) { l.appendInt64Vector({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}); },
         "Int64Vector(10)[1, 2, 3 .. 8, 9, 10]"},
        {[](ArgList &l) { l.appendByteArray(hexBytes("01 FE 03")); }, "ByteArray(3)[1, -2, 3]"},
        {[](ArgList &l) { l.appendByteArray(QByteArray(8, 'A')); },
         "ByteArray(8)[65, 65, 65 .. 65, 65, 65]"},
        {[](ArgList &l) { l.appendBool(false); }, "Bool:false"},
        {[](ArgList &l) { l.appendDouble(1234567.0); }, "Double:1.23457e+06"},
        {[](ArgList &l) { l.appendUInt32(4000000000u); }, "UInt32:4000000000"},
        {[](ArgList &l) { l.appendSize(QSize(3, 4)); }, "Size[3, 4]"},
        {[](ArgList &l) { l.appendString(QStringLiteral("x, \"y\"]")); }, "String[x, \"y\"]]"},
        {[](ArgList &l) { l.appendStringList({QStringLiteral("a"), QStringLiteral("b")}); },
         "StringList[a, b]"},
        {[](ArgList &l) { l.appendInt16Vector({}); }, "Int16Vector(0)[]"},
    };
    for (const Case &c : cases) {
        ArgList list;
        c.append(list);
        EXPECT_EQ(list.toString(), QStringLiteral("ArgList[%1]").arg(QLatin1String(c.text)));
    }
}

// The text form walks checked bytes once: deep nesting costs neither copies
// per level nor recursion, and it stays exact.
// Appending can nest lists deeper than a reader accepts: the text form shows
// every nested list that a reader would read, and one that it would not as
// "ArgList[?]", without recursing either way.
TEST(ArgListTest, TextFormOfDeepNesting)
{
    // Wraps a list holding Int8 1 levels times; each wrapper adds a Bool after the nested list,
    // true at even i.
    const auto nested = [](int levels) {
        ArgList list;
        list.appendInt8(1);
        for (int i = 0; i < levels; ++i) {
            ArgList parent;
            parent.appendArgList(list);
            parent.appendBool(i % 2 == 0);
            list = parent;
        }
        return list;
    };
    const auto textOf = [](int levels) {
        // Builds the exact text the same nesting should print.
        QString text = QStringLiteral("ArgList[Int8:1]");
        for (int i = 0; i < levels; ++i)
            text = QStringLiteral("ArgList[%1, Bool:%2]").arg(text, i % 2 == 0 ? "true" : "false");
        return text;
    };
    // Its nested list is as deep as a reader accepts.
    const ArgList deepest = nested(ArgList::maxNestingDepth + 1);
    EXPECT_EQ(deepest.toString(), textOf(ArgList::maxNestingDepth + 1));
    const ArgList tooDeep = nested(ArgList::maxNestingDepth + 2);
    // Past the limit, the outermost nested entry prints as ArgList[?] and nothing inside it is
    // shown; 100 times the limit gives the same short text.
    EXPECT_EQ(tooDeep.toString(), QStringLiteral("ArgList[ArgList[?], Bool:false]"));
    EXPECT_EQ(tooDeep.entryToString(0), QStringLiteral("ArgList[?]"));
    EXPECT_EQ(nested(100 * ArgList::maxNestingDepth).toString(),
              QStringLiteral("ArgList[ArgList[?], Bool:false]"));

    ArgList empties;
    empties.appendArgList(ArgList());
    // Appending the list to itself nests its state at that moment: a list holding one empty list.
    empties.appendArgList(empties);
    EXPECT_EQ(empties.toString(), QStringLiteral("ArgList[ArgList[], ArgList[ArgList[]]]"));
    EXPECT_EQ(empties.entryToString(1), QStringLiteral("ArgList[ArgList[]]"));
}

// A log line about a hostile body shows a bounded head of its text form and
// the whole length, whatever the body holds.
TEST(ArgListTest, TextFormExcerpt)
{
    ArgList small;
    small.appendInt16(258);
    small.appendString(QStringLiteral("ab"));
    EXPECT_EQ(small.toStringExcerpt(), small.toString());
    // The whole text "ArgList[Int16:258, String[ab]]" has 30 characters; the first 12 are kept,
    // and the tail gives the total.
    EXPECT_EQ(small.toStringExcerpt(12), QStringLiteral("ArgList[Int1\u2026 (30 characters in all)"));

    ArgList huge;
    // A string of 1 << 20 characters makes the whole text far longer than the default limit.
    huge.appendString(QString(1 << 20, QLatin1Char('s')));
    huge.appendStringList({QString(1000, QLatin1Char('t')), QStringLiteral("u")});
    ArgList outer;
    outer.appendArgList(huge);
    outer.appendInt32(7);
    const QString whole = outer.toString();
    const QString excerpt = outer.toStringExcerpt();
    EXPECT_EQ(excerpt, whole.left(TextExcerpt::defaultMaxLength)
                           + QStringLiteral("\u2026 (%1 characters in all)").arg(whole.size()));
    // The whole form still ends with the entries after the huge ones, so toString itself is never
    // cut.
    EXPECT_TRUE(whole.endsWith(QStringLiteral(", u]], Int32:7]")));
}

// A list that may hold a secret shows the type and size of every entry with
// content, in characters for a text as its reader sees it, and the other
// entries as the text form does; nested lists are not opened.
TEST(ArgListTest, TextFormExcerptHidingContent)
{
    ArgList nested;
    nested.appendString(QStringLiteral("secret"));
    ArgList list;
    list.appendInt32(3);
    // The length counts characters as they read back: the leading byte-order mark, p, ä, s and s
    // make 5.
    list.appendString(QStringLiteral("\uFEFFp\u00E4ss"));
    list.appendByteArray(hexBytes("01 02 03"));
    list.appendStringList({QStringLiteral("a"), QStringLiteral("b")});
    // The nested list's size is its byte size: the String code, a 4-byte length and six text bytes
    // make 11.
    list.appendArgList(nested);
    list.appendInt64Vector({1, 2});
    // One byte at the very end: nothing past it may be read as a size.
    list.appendBool(true);
    const QString whole = QStringLiteral(
            "ArgList[Int32:3, String[hidden, length 5], ByteArray[hidden, size 3], "
            "StringList[hidden, count 2], ArgList[hidden, size 11], Int64Vector(2)[1, 2], "
            "Bool:true]");
    EXPECT_EQ(list.toStringExcerptHidingContent(), whole);
    // "ArgList[Int32:3," is exactly 16 characters, so the cut falls right after the first entry.
    EXPECT_EQ(list.toStringExcerptHidingContent(16),
              QStringLiteral("ArgList[Int32:3,\u2026 (%1 characters in all)").arg(whole.size()));
}

// Joined lists read as one list appended entry by entry: the second list's
// entries keep their values at indexes moved past the first's, and the
// bytes parse back to the same entries.
TEST(ArgListTest, AppendedEntriesOfAnotherListReadAsOneList)
{
    ArgList nested;
    nested.appendString(QStringLiteral("inner"));
    ArgList tail;
    tail.appendString(QStringLiteral("room"));
    tail.appendArgList(nested);
    tail.appendInt64(-5);

    ArgList joined;
    joined.appendInt32(7);
    joined.appendEntriesOf(tail);
    // Appending an empty list's entries adds nothing.
    joined.appendEntriesOf(ArgList());

    ArgList expected;
    expected.appendInt32(7);
    expected.appendString(QStringLiteral("room"));
    expected.appendArgList(nested);
    expected.appendInt64(-5);
    // The same bytes as appending the entries one by one, nested list included.
    EXPECT_EQ(joined.data(), expected.data());
    EXPECT_EQ(joined.count(), 4);
    QString text;
    ArgList readNested;
    qint64 number = 0;
    EXPECT_TRUE(joined.getString(1, &text));
    EXPECT_EQ(text, QStringLiteral("room"));
    EXPECT_TRUE(joined.getArgList(2, &readNested));
    EXPECT_EQ(readNested.data(), nested.data());
    EXPECT_TRUE(joined.getInt64(3, &number));
    EXPECT_EQ(number, -5);
    EXPECT_EQ(parsed(joined.data()).count(), 4);
}

TEST(ArgTypeTest, NumbersAndNames)
{
    EXPECT_EQ(ArgType::fromInt(1), ArgType::Bool);
    EXPECT_EQ(ArgType::fromInt(35), ArgType::RectF);
    // 0 is Invalid itself; 36 and above, and negative values, fall outside 1 to 35.
    for (int outside : {0, 36, -1, 128, 255})
        EXPECT_EQ(ArgType::fromInt(outside), ArgType::Invalid) << outside;
    EXPECT_EQ(ArgType::name(0), "Invalid");
    EXPECT_EQ(ArgType::name(22), "ArgList");
    EXPECT_EQ(ArgType::name(25), "ByteArrayList");
    EXPECT_EQ(ArgType::name(35), "RectF");
    // Outside the 36 names, the number itself serves as the name.
    EXPECT_EQ(ArgType::name(36), "36");
    EXPECT_EQ(ArgType::name(-3), "-3");
}

} // namespace
