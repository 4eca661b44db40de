#pragma once

#include "entity_sets/FlatSet.h"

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

    // The elements whose ids occur in the list, found by binary search;
    // unknown and repeated ids add nothing.
    template<typename Set> Set subsetByIds(const QList<qint64> &ids) const
    {
        QList<Element> elements;
        for (qint64 id : ids) {
            const qsizetype index = this->indexOfKey(id);
            if (index >= 0)
                elements.append(this->at(index));
        }
        return Set(elements);
    }

    // "Class[" + the elements' text forms joined by ", " + "]".
    QString textForm(const QString &className) const
    {
        QStringList texts;
        texts.reserve(this->size());
        for (const Element &element : *this)
            texts.append(element.toString());
        return className + QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
};

} // namespace persistent_data_entities
