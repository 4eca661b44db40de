#pragma once

#include <QDebug>
#include <QList>
#include <QString>

#include <iterator>

// Small value classes around one stored number, generated from one description:
// the numbers with their names, the fallback for unknown numbers, the log text
// of fromInt and the form in which name() logs an unknown number. The texts are
// fixed per class because log readers and peers know them.
//
// Declaring an enumeration (numbers ascending, each once):
//
//     #define HALVEX_ROOM_TYPE_VALUES(X) X(Private, 0) X(Public, 1)
//
//     class RoomType : public Enumeration<RoomType, qint8>
//     {
//         HALVEX_ENUMERATION(RoomType, qint8, HALVEX_ROOM_TYPE_VALUES, Private,
//                            "Unexpected value:", UnknownNumberName::LoggedQuoted,
//                            AllValues::NotListed)
//     };
//
// The class then has the nested enum Value {Private = 0, Public = 1}, an implicit
// constructor from Value (the default constructor gives the fallback), value(),
// toInt(), equality with other objects and with Value, fromInt(int), name() and,
// with AllValues::Listed, allValues(). Members of its own follow the macro.

// How name() logs a number outside the table: as a quoted text (how the debug
// stream prints a QString) or as a plain number.
enum class UnknownNumberName { LoggedQuoted, LoggedPlain };
// Whether the class offers allValues().
enum class AllValues { Listed, NotListed };

struct EnumerationItem
{
    int number;
    const char *name;
};

template<std::size_t count>
constexpr bool enumerationNumbersAscend(const EnumerationItem (&items)[count])
{
    for (std::size_t i = 1; i < count; ++i) {
        if (items[i - 1].number >= items[i].number)
            return false;
    }
    return true;
}

template<typename Derived, typename Number> class Enumeration
{
public:
    int toInt() const { return m_value; }

    // A number of the table gives its value; any other number, compared as an
    // int without narrowing, is logged and gives the fallback.
    static Derived fromInt(int number)
    {
        if (itemOf(number))
            return Derived(static_cast<typename Derived::Value>(number));
        qCritical() << Derived::unexpectedNumberText << number;
        return Derived(Derived::fallbackValue);
    }

    QString name() const
    {
        if (const EnumerationItem *item = itemOf(m_value))
            return QString::fromLatin1(item->name);
        const QString numberText = QString::number(m_value);
        if (Derived::unknownNumberName == UnknownNumberName::LoggedQuoted)
            qCritical() << "Unexpected m_value:" << numberText;
        else
            qCritical() << "Unexpected m_value:" << int(m_value);
        return numberText;
    }

    // The named values in ascending order, built once.
    // A template, so that the constraint is only looked at when called: the
    // derived class is still incomplete where this base is instantiated.
    template<typename D = Derived>
        requires(D::allValuesListing == AllValues::Listed)
    static const QList<D> &allValues()
    {
        static const QList<D> values = [] {
            QList<D> list;
            for (const EnumerationItem &item : D::items)
                list.append(D(static_cast<typename D::Value>(item.number)));
            return list;
        }();
        return values;
    }

protected:
    constexpr explicit Enumeration(Number number)
        : m_value(number)
    {
    }

    static const EnumerationItem *itemOf(int number)
    {
        for (const EnumerationItem &item : Derived::items) {
            if (item.number == number)
                return &item;
        }
        return nullptr;
    }

    Number m_value;
};

#define HALVEX_ENUMERATION_VALUE(valueName, number) valueName = number,
#define HALVEX_ENUMERATION_ITEM(valueName, number) EnumerationItem {number, #valueName},

#define HALVEX_ENUMERATION(Class, Number, VALUES, fallback, unexpectedText, unknownName,           \
                           allValuesListed)                                                        \
public:                                                                                            \
    enum Value : Number { VALUES(HALVEX_ENUMERATION_VALUE) };                                      \
    static constexpr EnumerationItem items[] = {VALUES(HALVEX_ENUMERATION_ITEM)};                  \
    static_assert(enumerationNumbersAscend(items), #Class " numbers must ascend, each once");      \
    static constexpr Value fallbackValue = fallback;                                               \
    static constexpr const char *unexpectedNumberText = unexpectedText;                            \
    static constexpr UnknownNumberName unknownNumberName = unknownName;                            \
    static constexpr AllValues allValuesListing = allValuesListed;                                 \
                                                                                                   \
    constexpr Class()                                                                              \
        : Enumeration<Class, Number>(fallback)                                                     \
    {                                                                                              \
    }                                                                                              \
    constexpr Class(Value value)                                                                   \
        : Enumeration<Class, Number>(value)                                                        \
    {                                                                                              \
    }                                                                                              \
    constexpr Value value() const                                                                  \
    {                                                                                              \
        return static_cast<Value>(this->m_value);                                                  \
    }                                                                                              \
    friend constexpr bool operator==(Class a, Class b)                                             \
    {                                                                                              \
        return a.m_value == b.m_value;                                                             \
    }
