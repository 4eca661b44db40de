#pragma once

#include "entity_sets/KeyOrderedList.h"

namespace persistent_data_entities {

struct FlatSetValueIsKey
{
    static qint64 key(qint64 value) { return value; }
};

// The sorted id set: ascending ids without repetitions, wherever a set of ids
// passes between parts of the server.
template<typename T> class FlatSet : public KeyOrderedList<T, FlatSetValueIsKey>
{
public:
    FlatSet() = default;
    explicit FlatSet(const QList<T> &values)
        : KeyOrderedList<T, FlatSetValueIsKey>(values)
    {
    }

    void remove(T value) { this->removeKey(value); }
    bool contains(T value) const { return this->indexOfKey(value) >= 0; }
};

} // namespace persistent_data_entities
