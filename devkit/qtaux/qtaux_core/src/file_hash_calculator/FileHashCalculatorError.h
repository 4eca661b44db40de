/*
 * Wraps the outcome codes of a file hash run in a value type that stores a plain int, convertible
 * both ways and comparable.
 */
#pragma once

#include <QString>

// How a file hash run ended.
class FileHashCalculatorError
{
public:
    enum Value {
        NoError = 0,
        NoSuchFileError,
        FileReadError,
        FileModifiedDuringProcessingError,
        FileDeletedDuringProcessingError,
        RangeIsOutOfBoundsError,
        InterruptedError,
        UnspecifiedError,
    };

    FileHashCalculatorError() = default;
    FileHashCalculatorError(Value value)
        : m_value(value)
    {
    }

    static FileHashCalculatorError fromInt(int value);

    int toInt() const { return m_value; }
    QString name() const;

    bool operator==(const FileHashCalculatorError &other) const = default;

private:
    // A default-constructed error is UnspecifiedError, not NoError.
    int m_value = UnspecifiedError;
};
