/*
 * Turns the one-byte type codes into checked enum values, and gives each code a name for log
 * texts.
 */
#include "serialization/ArgType.h"

#include <array>

namespace {

// Indexed by code, in the enum's order from Invalid (0) to RectF (35); a new code needs its name
// here and the RectF bound in fromInt moved.
constexpr std::array<const char *, 36> typeNames = {
    "Invalid",      "Bool",          "Int8",         "UInt8",         "Int16",
    "UInt16",       "Int32",         "UInt32",       "Int64",         "UInt64",
    "Float",        "Double",        "Int8Vector",   "UInt8Vector",   "Int16Vector",
    "UInt16Vector", "Int32Vector",   "UInt32Vector", "Int64Vector",   "UInt64Vector",
    "FloatVector",  "DoubleVector",  "ArgList",      "BitArray",      "ByteArray",
    "ByteArrayList", "String",       "StringList",   "Point",         "PointF",
    "Size",         "SizeF",         "Line",         "LineF",         "Rect",
    "RectF",
};

} // namespace

ArgType::Value ArgType::fromInt(int value)
{
    // 0 is refused along with everything outside 1 to 35, so Invalid never passes as a real type.
    if (value < Bool || value > RectF)
        return Invalid;
    return static_cast<Value>(value);
}

QString ArgType::name(int value)
{
    if (value < 0 || value >= int(typeNames.size()))
        return QString::number(value);
    return QString::fromLatin1(typeNames[size_t(value)]);
}
