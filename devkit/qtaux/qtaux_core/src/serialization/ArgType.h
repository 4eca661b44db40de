#pragma once

#include <QString>

// The one-byte type code in front of every ArgList entry. The codes without a
// byte form keep their names for log texts but never parse.
class ArgType
{
public:
    enum Value : qint8 {
        Invalid = 0,
        Bool = 1,
        Int8 = 2,
        UInt8 = 3,
        Int16 = 4,
        UInt16 = 5,
        Int32 = 6,
        UInt32 = 7,
        Int64 = 8,
        UInt64 = 9,
        Float = 10,
        Double = 11,
        Int8Vector = 12,
        UInt8Vector = 13,
        Int16Vector = 14,
        UInt16Vector = 15,
        Int32Vector = 16,
        UInt32Vector = 17,
        Int64Vector = 18,
        UInt64Vector = 19,
        FloatVector = 20,
        DoubleVector = 21,
        ArgList = 22,
        BitArray = 23,
        ByteArray = 24,
        ByteArrayList = 25,
        String = 26,
        StringList = 27,
        Point = 28,
        PointF = 29,
        Size = 30,
        SizeF = 31,
        Line = 32,
        LineF = 33,
        Rect = 34,
        RectF = 35,
    };

    ArgType() = delete;

    // 1 to 35 give their value, anything else Invalid; logs nothing.
    static Value fromInt(int value);
    // The value's name, or the number in decimal outside 0 to 35.
    static QString name(int value);
};
