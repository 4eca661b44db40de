#pragma once

#include "prime/Int64ListText.h"
#include "prime/ToStringBuilder.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cstddef>

namespace engine {

// A member name usable as a template argument: EngineEventField<"m_userId", qint64>.
template<std::size_t Size> struct EngineEventFieldName
{
    constexpr EngineEventFieldName(const char (&text)[Size]) { std::copy_n(text, Size, chars); }

    QString toQString() const { return QString::fromLatin1(chars, Size - 1); }

    char chars[Size];
};

// How a member shows in the event's text form.

// Left out.
struct NotPrinted
{
    template<typename Value> static void add(ToStringBuilder &, const QString &, const Value &) { }
};

// Numbers as decimals, flags as true or false, records by their own text form.
struct PrintedAsValue
{
    static void add(ToStringBuilder &builder, const QString &name, qint64 value)
    {
        builder.addInt64(name, value);
    }
    static void add(ToStringBuilder &builder, const QString &name, bool value)
    {
        builder.addBool(name, value);
    }
    template<typename Record>
    static void add(ToStringBuilder &builder, const QString &name, const Record &record)
    {
        builder.addString(name, record.toString());
    }
};

// Only the number of ids: m_deletedAttachmentIds.size()=3.
struct PrintedAsCount
{
    static void add(ToStringBuilder &builder, const QString &name, const QList<qint64> &ids)
    {
        builder.addInt64(name + QLatin1String(".size()"), ids.size());
    }
};

// {1, 2, 3}
struct PrintedAsIdListWithBlanks
{
    static void add(ToStringBuilder &builder, const QString &name, const QList<qint64> &ids)
    {
        builder.addInt64List(name, ids);
    }
};

// {1,2,3}
struct PrintedAsIdListWithoutBlanks
{
    static void add(ToStringBuilder &builder, const QString &name, const QList<qint64> &ids)
    {
        builder.addString(name, QLatin1Char('{') + joinInt64List(ids) + QLatin1Char('}'));
    }
};

// One member of an event: its name in the text form, its type and how it prints.
template<EngineEventFieldName Name, typename ValueType, typename TextForm = PrintedAsValue>
struct EngineEventField
{
    using Value = ValueType;

    static void addText(ToStringBuilder &builder, const Value &value)
    {
        TextForm::add(builder, Name.toQString(), value);
    }
};

} // namespace engine
