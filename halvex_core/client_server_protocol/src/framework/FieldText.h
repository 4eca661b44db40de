#pragma once

#include "prime/Int64ListText.h"
#include "prime/ToStringBuilder.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <concepts>

// How a field shows in a message's text form. Each policy adds at most one
// label and value pair; the label is the member expression it shows.
namespace client_server_protocol {

struct TextOption
{
};

// Numbers in decimal, flags as true or false, texts unchanged, binary ids
// in lower-case hexadecimal, number lists in braces, enumerations by name
// under "<member>.name()", records by their own text form.
struct AsValue
{
    using OptionKind = TextOption;

    template<typename T>
    static void add(ToStringBuilder &builder, const QString &label, const T &value)
    {
        if constexpr (std::same_as<T, bool>)
            builder.addBool(label, value);
        else if constexpr (std::integral<T>)
            builder.addInt64(label, value);
        else if constexpr (std::floating_point<T>)
            builder.addDouble(label, value);
        else if constexpr (std::same_as<T, QString>)
            builder.addString(label, value);
        else if constexpr (std::same_as<T, QByteArray>)
            builder.addString(label, QString::fromLatin1(value.toHex()));
        else if constexpr (std::same_as<T, QList<qint16>>)
            builder.addInt16List(label, value);
        else if constexpr (std::same_as<T, QList<qint64>>)
            builder.addInt64List(label, value);
        else if constexpr (std::same_as<T, QSize>)
            builder.addSize(label, value);
        else if constexpr (requires { value.name(); })
            builder.addString(label + QLatin1String(".name()"), value.name());
        else
            builder.addString(label, value.toString());
    }
};

// A list of numbers in decimal joined by "," without blanks, in braces.
struct AsCompactList
{
    using OptionKind = TextOption;

    static void add(ToStringBuilder &builder, const QString &label, const QList<qint64> &value)
    {
        builder.addString(label, QLatin1Char('{') + joinInt64List(value, 10) + QLatin1Char('}'));
    }
};

// Secrets, media and bulky data: the size alone, under "<member>.size()".
struct AsSize
{
    using OptionKind = TextOption;

    template<typename T>
    static void add(ToStringBuilder &builder, const QString &label, const T &value)
    {
        builder.addInt64(label + QLatin1String(".size()"), value.size());
    }
};

// As AsSize, for texts: "<member>.length()".
struct AsLength
{
    using OptionKind = TextOption;

    template<typename T>
    static void add(ToStringBuilder &builder, const QString &label, const T &value)
    {
        builder.addInt64(label + QLatin1String(".length()"), value.length());
    }
};

// As AsSize, for maps: "<member>.count()".
struct AsCount
{
    using OptionKind = TextOption;

    template<typename T>
    static void add(ToStringBuilder &builder, const QString &label, const T &value)
    {
        builder.addInt64(label + QLatin1String(".count()"), value.count());
    }
};

// Opaque data: "QByteArray[size=<n>]" under the member name, never the bytes.
struct AsByteArraySize
{
    using OptionKind = TextOption;

    static void add(ToStringBuilder &builder, const QString &label, const QByteArray &value)
    {
        builder.addString(label, QStringLiteral("QByteArray[size=%1]").arg(value.size()));
    }
};

// Ids in square brackets, joined by a comma without a blank: [3,8,15].
struct AsCompactIdList
{
    using OptionKind = TextOption;

    static void add(ToStringBuilder &builder, const QString &label, const QList<qint64> &value)
    {
        builder.addString(label, QLatin1Char('[') + joinInt64List(value) + QLatin1Char(']'));
    }
};

// A record by its debug text, under "<member>.toDebugString()".
struct AsDebugString
{
    using OptionKind = TextOption;

    template<typename T>
    static void add(ToStringBuilder &builder, const QString &label, const T &value)
    {
        builder.addString(label + QLatin1String(".toDebugString()"), value.toDebugString());
    }
};

// An enumeration by name under the label as given, without ".name()".
struct AsName
{
    using OptionKind = TextOption;

    template<typename T>
    static void add(ToStringBuilder &builder, const QString &label, const T &value)
    {
        builder.addString(label, value.name());
    }
};

// A map as one pair per entry: the key in decimal as the label, the value's
// own text form.
struct AsPairPerEntry
{
    using OptionKind = TextOption;

    template<typename T>
    static void add(ToStringBuilder &builder, const QString &, const T &value)
    {
        for (auto it = value.cbegin(); it != value.cend(); ++it)
            builder.addString(QString::number(it.key()), it.value().toString());
    }
};

// An enumeration by its number rather than its name.
struct AsNumber
{
    using OptionKind = TextOption;

    template<typename T>
    static void add(ToStringBuilder &builder, const QString &label, const T &value)
    {
        builder.addInt64(label, value.toInt());
    }
};

// Left out of the text form altogether.
struct NotShown
{
    using OptionKind = TextOption;

    template<typename T>
    static void add(ToStringBuilder &, const QString &, const T &)
    {
    }
};

} // namespace client_server_protocol
