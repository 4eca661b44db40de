/*
 * Tests ArgMap, a map from qint16 keys to typed values that serializes as a run of pairs. Each
 * pair is an ArgList of the Int16 key followed by a ByteArray that holds a one-entry ArgList with
 * the value. fromByteArray replaces the target's contents only when the whole blob parses. Typed
 * getters fall back to a default when a key is missing or holds another type.
 */
#include "HexBytes.h"

#include "serialization/ArgMap.h"

#include "test_support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Encodes one entry the way toByteArray lays it out; fromByteArray accepts it only if value holds
// exactly one entry.
QByteArray pairBytes(qint16 key, const ArgList &value)
{
    ArgList pair;
    pair.appendInt16(key);
    pair.appendByteArray(value.toByteArray());
    return pair.toByteArray();
}

ArgList int32Value(qint32 value)
{
    ArgList list;
    list.appendInt32(value);
    return list;
}

TEST(ArgMapTest, BlobToTheByte)
{
    ArgMap map;
    EXPECT_TRUE(map.toByteArray().isEmpty());
    map.insertBool(1, true);
    // Pinned to the byte, so any change to how a Bool entry is written fails here first.
    const QByteArray expected = hexBytes("04 01 00 18 02 00 00 00 01 01");
    EXPECT_EQ(map.toByteArray(), expected);

    ArgMap back;
    ASSERT_TRUE(ArgMap::fromByteArray(expected, &back));
    EXPECT_TRUE(back.boolValue(1, false));
    EXPECT_EQ(back.toByteArray(), expected);

    ArgMap empty;
    empty.insertInt8(3, 3);
    // An empty blob parses as an empty map and still replaces what the target held, so the Int8 at
    // key 3 is gone.
    EXPECT_TRUE(ArgMap::fromByteArray(QByteArray(), &empty));
    EXPECT_TRUE(empty.toByteArray().isEmpty());
}

TEST(ArgMapTest, KeysAreWrittenInSignedAscendingOrderAndTheLastDuplicateWins)
{
    ArgMap map;
    // Inserted as 5, 2, -1 and written as -1, 2, 5: order follows the signed key, not the order of
    // insertion.
    map.insertInt32(5, 50);
    map.insertInt32(2, 20);
    map.insertInt32(-1, -10);
    EXPECT_EQ(map.toByteArray(),
              pairBytes(-1, int32Value(-10)) + pairBytes(2, int32Value(20))
                      + pairBytes(5, int32Value(50)));

    ArgMap duplicates;
    // Two pairs for key 3 parse without error; the later value 2 replaces 1, and writing back
    // gives a single pair.
    ASSERT_TRUE(ArgMap::fromByteArray(pairBytes(3, int32Value(1)) + pairBytes(3, int32Value(2)),
                                      &duplicates));
    EXPECT_EQ(duplicates.int32Value(3, 0), 2);
    EXPECT_EQ(duplicates.toByteArray(), pairBytes(3, int32Value(2)));
}

TEST(ArgMapTest, MalformedBlobsLeaveTheMapAsItWas)
{
    ArgList twoValues;
    twoValues.appendInt32(1);
    twoValues.appendInt32(2);
    ArgList int32Key;
    int32Key.appendInt32(1);
    int32Key.appendByteArray(int32Value(1).toByteArray());
    ArgList notAList;
    notAList.appendInt16(1);
    notAList.appendByteArray(hexBytes("06 01"));
    ArgList stringValue;
    stringValue.appendInt16(1);
    stringValue.appendString(QStringLiteral("x"));

    const QList<QPair<const char *, QByteArray>> cases = {
        {"not an ArgList", hexBytes("06")},
        {"three entries", pairBytes(1, int32Value(1)) + hexBytes("04 02 00")},
        {"Int32 key", int32Key.toByteArray()},
        {"value holds two entries", pairBytes(1, twoValues)},
        {"value holds no entry", pairBytes(1, ArgList())},
        {"value bytes do not parse", notAList.toByteArray()},
        {"value is not a ByteArray", stringValue.toByteArray()},
    };
    for (const auto &[label, bytes] : cases) {
        ArgMap map;
        map.insertString(9, QStringLiteral("kept"));
        // Each blob breaks one rule of the layout; a failed parse must leave the pre-filled entry
        // at key 9 untouched.
        EXPECT_FALSE(ArgMap::fromByteArray(bytes, &map)) << label;
        EXPECT_EQ(map.stringValue(9, QString()), "kept") << label;
    }
}

TEST(ArgMapTest, MissingOrMistypedKeysGiveTheDefault)
{
    ArgMap map;
    map.insertString(1, QStringLiteral("text"));
    map.insertInt8(2, -3);
    map.insertInt64Vector(3, {1, 2});
    map.insertStringList(4, {QStringLiteral("a")});
    map.insertByteArray(5, hexBytes("00 01"));
    map.insertInt64(6, -7);

    EXPECT_EQ(map.int8Value(99, 17), 17);
    // Key 1 holds a String, so an Int32 read gives the default 5: the stored type must match
    // exactly, with no conversion.
    EXPECT_EQ(map.int32Value(1, 5), 5);
    EXPECT_EQ(map.int8Value(2, 0), -3);
    EXPECT_EQ(map.int64VectorValue(3, {}), QList<qint64>({1, 2}));
    EXPECT_EQ(map.stringListValue(4, {}), QStringList({"a"}));
    EXPECT_EQ(map.byteArrayValue(5, {}), hexBytes("00 01"));
    EXPECT_EQ(map.int64Value(6, 0), -7);
    EXPECT_EQ(map.stringValue(1, QString()), "text");

    // Inserting a String at key 2 replaces the Int8; getInt8 then returns false and leaves its
    // output at 11.
    map.insertString(2, QStringLiteral("replaced"));
    qint8 int8 = 11;
    EXPECT_FALSE(map.getInt8(2, &int8));
    EXPECT_EQ(int8, 11);
    QString text;
    EXPECT_TRUE(map.getString(2, &text));
    EXPECT_EQ(text, "replaced");
}

} // namespace
