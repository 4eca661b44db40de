#pragma once

#include <QDebug>
#include <QString>

#include <span>

namespace client_server_protocol {

struct EnumerationEntry
{
    int value;
    const char *name;
};

// The shared behaviour of the protocol's small value enumerations. Derived
// declares `enum Value`, a table `entries` of value and name, the
// `fallback` value and the text `unexpectedValueText` that fromInt logs.
template<typename Derived, typename Int>
class SmallEnumeration
{
public:
    constexpr Int toInt() const { return m_value; }

    // A number outside the table is logged and replaced by the fallback.
    static Derived fromInt(int value)
    {
        if (!findEntry(value)) {
            qCritical() << Derived::unexpectedValueText << value;
            return Derived(Derived::fallback);
        }
        return Derived(Int(value));
    }

    // A value built directly from a number outside the table is logged and
    // named by its number.
    QString name() const
    {
        if (const EnumerationEntry *entry = findEntry(m_value))
            return QLatin1String(entry->name);
        qCritical() << "Unexpected m_value:" << QString::number(m_value);
        return QString::number(m_value);
    }

    friend constexpr bool operator==(const Derived &left, const Derived &right)
    {
        return left.toInt() == right.toInt();
    }

protected:
    constexpr explicit SmallEnumeration(Int value)
        : m_value(value)
    {
    }

private:
    static const EnumerationEntry *findEntry(int value)
    {
        for (const EnumerationEntry &entry : std::span(Derived::entries))
            if (entry.value == value)
                return &entry;
        return nullptr;
    }

    Int m_value;
};

} // namespace client_server_protocol
