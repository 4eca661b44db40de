/*
 * Tests ArgReader, which reads values in order from an ArgList it borrows or from bytes it parses
 * into a list it owns. Each typed read returns that type's default on a mismatch and records the
 * first error. After that error hasNext is false, and later reads return defaults without changing
 * the error text. The file also checks RawByteReader and the raw appenders, which read and write
 * untagged little-endian values, and joinInt64List.
 */
#include "HexBytes.h"

#include "prime/Int64ListText.h"
#include "serialization/ArgReader.h"
#include "serialization/RawByteAppenders.h"
#include "serialization/RawByteReader.h"

#include "test_support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(ArgReaderTest, ReadsInOrderAndTheFirstFailureSticks)
{
    ArgList list;
    list.appendInt32(42);
    list.appendString(QStringLiteral("x"));
    list.appendBool(true);
    ArgReader reader(list);
    EXPECT_TRUE(reader.hasNext());
    EXPECT_EQ(reader.readInt32(), 42);
    EXPECT_EQ(reader.readString(), "x");
    // Index 2 holds a Bool, so this Int64 read fails, returns 0 and names the failed index; the
    // position stays at 2, as toString shows.
    EXPECT_EQ(reader.readInt64(), 0);
    EXPECT_TRUE(reader.hasError());
    EXPECT_EQ(reader.errorText(), "Cannot read qint64 by index 2");
    EXPECT_FALSE(reader.hasNext());
    // The Bool at index 2 is there, but nothing is read after a failure.
    EXPECT_FALSE(reader.readBool());
    EXPECT_EQ(reader.errorText(), "Cannot read qint64 by index 2");
    // m_ownedArgs is nullptr because this reader was built over an existing list rather than over
    // bytes.
    EXPECT_EQ(reader.toString(),
              "ArgReader[m_args=ArgList[Int32:42, String[x], Bool:true], m_ownedArgs=nullptr, "
              "m_nextIndex=2, m_errorText=Cannot read qint64 by index 2]");
}

TEST(ArgReaderTest, EveryReadNamesItsTypeAndGivesItsDefault)
{
    struct Case
    {
        // Runs one read and reports whether it returned that type's default: an empty value, 0,
        // false or QSize(-1, -1).
        std::function<bool(ArgReader &)> readGivesDefault;
        const char *error;
    };
    const QList<Case> cases = {
        {[](ArgReader &r) { return r.readBool() == false; }, "Cannot read bool by index 0"},
        {[](ArgReader &r) { return r.readByteArray().isEmpty(); },
         "Cannot read QByteArray by index 0"},
        {[](ArgReader &r) { return r.readInt16() == 0; }, "Cannot read qint16 by index 0"},
        {[](ArgReader &r) { return r.readInt16Vector().isEmpty(); },
         "Cannot read QVector<qint16> by index 0"},
        {[](ArgReader &r) { return r.readInt32() == 0; }, "Cannot read qint32 by index 0"},
        {[](ArgReader &r) { return r.readInt64() == 0; }, "Cannot read qint64 by index 0"},
        {[](ArgReader &r) { return r.readInt64Vector().isEmpty(); },
         "Cannot read QVector<qint64> by index 0"},
        {[](ArgReader &r) { return r.readInt8() == 0; }, "Cannot read qint8 by index 0"},
        {[](ArgReader &r) { return r.readSize() == QSize(-1, -1); },
         "Cannot read QSize by index 0"},
        {[](ArgReader &r) { return r.readString().isEmpty(); }, "Cannot read QString by index 0"},
        {[](ArgReader &r) { return r.readUInt16() == 0; }, "Cannot read quint16 by index 0"},
        {[](ArgReader &r) { return r.readUInt32() == 0; }, "Cannot read quint32 by index 0"},
    };
    ArgList list;
    list.appendDouble(1.0); // a type no read takes
    for (const Case &c : cases) {
        // A fresh reader for each case, since after the first failure no later read would set its
        // own error text.
        ArgReader reader(list);
        EXPECT_TRUE(c.readGivesDefault(reader)) << c.error;
        EXPECT_EQ(reader.errorText(), c.error);
    }
}

TEST(ArgReaderTest, ReaderOverBytes)
{
    // Bytes that do not parse into an ArgList set the error in the constructor, so the reader
    // starts with nothing to read.
    ArgReader broken(hexBytes("06 01"));
    EXPECT_EQ(broken.errorText(), "Cannot create ArgList from QByteArray");
    EXPECT_FALSE(broken.hasNext());
    EXPECT_EQ(broken.readInt32(), 0);
    EXPECT_EQ(broken.errorText(), "Cannot create ArgList from QByteArray");

    // Braces keep this from being parsed as a function declaration; empty bytes give an empty list
    // and no error until a read is tried.
    ArgReader empty{QByteArray()};
    EXPECT_FALSE(empty.hasError());
    EXPECT_FALSE(empty.hasNext());
    empty.readInt8();
    EXPECT_EQ(empty.errorText(), "Cannot read qint8 by index 0");

    // A reader over bytes parses them into a list it owns, so toString prints the same one-Size
    // list under both m_args and m_ownedArgs.
    ArgReader good(hexBytes("1e 03 00 00 00 04 00 00 00"));
    EXPECT_EQ(good.readSize(), QSize(3, 4));
    EXPECT_FALSE(good.hasError());
    EXPECT_EQ(good.toString(), "ArgReader[m_args=ArgList[Size[3, 4]], m_ownedArgs=ArgList[Size[3, 4]], "
                               "m_nextIndex=1, m_errorText=]");
}

// A reader over a peer's list prints a bounded head of its text, the same
// head the whole text would give, whichever list holds the long part.
TEST(ArgReaderTest, ExcerptIsTheHeadOfTheWholeText)
{
    ArgList list;
    list.appendInt8(3);
    list.appendString(QString(100000, QLatin1Char('s')));
    ArgReader overList(list);
    overList.readInt8();
    // The second read fails on the String, so the error text becomes part of the printed text as
    // well.
    overList.readInt8();
    ArgReader overBytes(list.toByteArray());
    overBytes.readInt8();
    for (const ArgReader *reader : {&overList, &overBytes}) {
        const QString whole = reader->toString();
        // A limit as large as the whole text returns the text unchanged.
        EXPECT_EQ(reader->toStringExcerpt(whole.size()), whole);
        const QString excerpt = reader->toStringExcerpt(40);
        EXPECT_EQ(excerpt, TextExcerpt::of(whole, 40));
        EXPECT_TRUE(excerpt.endsWith(QStringLiteral("(%1 characters in all)").arg(whole.size())))
            << excerpt.toStdString();
    }
}

TEST(RawByteReaderTest, ShortInputNeverMovesThePosition)
{
    const QByteArray bytes = hexBytes("01 02 03");
    RawByteReader reader(&bytes);
    // The first two bytes read as 0x0201, low byte first; the next read finds one byte where two
    // are needed and returns 0 without moving the position.
    EXPECT_EQ(reader.readUInt16(), 0x0201);
    EXPECT_EQ(reader.readUInt16(), 0);
    EXPECT_EQ(reader.bytesAvailable(), 1);
    qint64 int64 = 7;
    EXPECT_FALSE(reader.readInt64To(&int64));
    EXPECT_EQ(int64, 7);
    EXPECT_EQ(reader.readAll(), hexBytes("03"));
    EXPECT_EQ(reader.bytesAvailable(), 0);
    EXPECT_TRUE(reader.readAll().isEmpty());
}

TEST(RawByteReaderTest, RawValuesRoundTrip)
{
    QByteArray bytes;
    // Raw appenders write little-endian with no type tag: 0x7F00 becomes 00 7F.
    appendRawInt16(bytes, 0x7F00);
    EXPECT_EQ(bytes, hexBytes("00 7F"));
    appendRawInt8(bytes, -1);
    appendRawInt64(bytes, -2);
    EXPECT_EQ(bytes, hexBytes("00 7F FF FE FF FF FF FF FF FF FF"));
    RawByteReader reader(&bytes);
    qint16 int16 = 0;
    qint64 int64 = 0;
    EXPECT_TRUE(reader.readInt16To(&int16));
    EXPECT_EQ(int16, 0x7F00);
    reader.readAll();
    // Offset 3 skips the two Int16 bytes and the one Int8 byte, so the eight bytes left read back
    // as -2.
    const QByteArray tail = bytes.mid(3);
    RawByteReader tailReader(&tail);
    EXPECT_TRUE(tailReader.readInt64To(&int64));
    EXPECT_EQ(int64, -2);
}

TEST(Int64ListTextTest, Bases)
{
    // Values are joined with commas and no spaces; base 16 gives lowercase digits, and an empty
    // list joins to an empty string.
    EXPECT_EQ(joinInt64List({1, -2, 30}, 10), "1,-2,30");
    EXPECT_EQ(joinInt64List({255}, 16), "ff");
    EXPECT_EQ(joinInt64List({}, 10), "");
}

} // namespace
