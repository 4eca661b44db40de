/*
 * Gives GoogleTest readable printers for Qt types: QString in quotes, QByteArray as spaced hex
 * ("ab" as hex[61 62]), and lists element by element.
 */
#pragma once

// Readable GoogleTest failure messages for the Qt value types.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &value, std::ostream *out)
{
    *out << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QByteArray &value, std::ostream *out)
{
    *out << "hex[" << value.toHex(' ').toStdString() << ']';
}

inline void PrintTo(const QStringList &value, std::ostream *out)
{
    *out << '(' << value.join(QStringLiteral(", ")).toStdString() << ')';
}

template<typename T>
void PrintTo(const QList<T> &value, std::ostream *out)
{
    *out << '{';
    // Elements go through PrintToString, so QList<int>{1, 2} prints as {1, 2}, and nested lists or
    // strings use their own PrintTo.
    for (qsizetype i = 0; i < value.size(); ++i)
        *out << (i ? ", " : "") << ::testing::PrintToString(value.at(i));
    *out << '}';
}
