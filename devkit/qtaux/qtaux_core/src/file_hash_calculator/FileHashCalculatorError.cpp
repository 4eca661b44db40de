/*
 * Converts between the integer form of FileHashCalculatorError and its enum value or name. Both
 * use one name table indexed by the enum's integer value, so the table's order must match the
 * enum's.
 */
#include "file_hash_calculator/FileHashCalculatorError.h"

#include <QDebug>

#include <array>

namespace {

constexpr std::array<const char *, 8> Names = {
        "NoError",
        "NoSuchFileError",
        "FileReadError",
        "FileModifiedDuringProcessingError",
        "FileDeletedDuringProcessingError",
        "RangeIsOutOfBoundsError",
        "InterruptedError",
        "UnspecifiedError",
};

bool isKnownError(int value)
{
    return value >= 0 && value < int(Names.size());
}

} // namespace

FileHashCalculatorError FileHashCalculatorError::fromInt(int value)
{
    // Any integer outside 0..7, such as -1 or 8, is logged as critical and becomes
    // UnspecifiedError instead of an out-of-range value.
    if (isKnownError(value))
        return Value(value);
    qCritical() << "Unexpected intValue:" << value;
    return UnspecifiedError;
}

QString FileHashCalculatorError::name() const
{
    if (isKnownError(m_value))
        return QString::fromLatin1(Names[size_t(m_value)]);
    qCritical() << "Unexpected m_value:" << m_value;
    return QString::number(m_value);
}
