#pragma once

#include "entity_sets/FlatSet.h"

#include "prime/StringUtil.h"

#include <QStringList>

namespace persistent_data_entities {

// Takes an element's key from its id getter, as in KeyByGetter<&Room::roomId>.
template<auto idGetter> struct KeyByGetter
{
    template<typename Element> static qint64 key(const Element &element)
    {
        return (element.*idGetter)();
    }
};

// The entity sets: records in ascending order of their id, one per id.
template<typename Element, auto idGetter>
class EntitySet : public KeyOrderedList<Element, KeyByGetter<idGetter>>
{
public:
    EntitySet() = default;
    explicit EntitySet(const QList<Element> &elements)
        : KeyOrderedList<Element, KeyByGetter<idGetter>>(elements)
    {
    }

protected:
    FlatSet<qint64> ids() const
    {
        FlatSet<qint64> ids;
        for (const Element &element : *this)
            ids.insert(KeyByGetter<idGetter>::key(element));
        return ids;
    }

    // "Class[" + the elements' text forms joined by ", " + "]", the class name
    // taken from the full name of the calling method.
    QString textForm(const QString &fullMethodName) const
    {
        QStringList texts;
        texts.reserve(this->size());
        for (const Element &element : *this)
            texts.append(element.toString());
        return StringUtil::shortClassNameFromFullMethodName(fullMethodName) + QLatin1Char('[')
            + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
};

} // namespace persistent_data_entities
