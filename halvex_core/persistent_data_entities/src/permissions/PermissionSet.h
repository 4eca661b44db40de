#pragma once

#include "enumerations/PermissionState.h"
#include "serialization/ArgMap.h"

#include <array>
#include <concepts>

namespace persistent_data_entities {

template<typename Set> class PermissionSetLayers;

// Generates the plain getter of a field from its row (key, field) of a set's
// field table.
#define HALVEX_PERMISSION_GETTER(key, field)                                                       \
    PermissionState field() const                                                                  \
    {                                                                                              \
        return stateOfKey(key);                                                                    \
    }

// The shape shared by GlobalPermissions and RoomPermissions: one
// PermissionState per guarded action, in field order, stored as an ArgMap whose
// key is the field's position counted from 1, each value an Int8.
template<typename Derived, int fieldCount> class PermissionSet
{
public:
    static constexpr int count = fieldCount;

    // Every field Inherited.
    PermissionSet() { m_states.fill(PermissionState::Inherited); }

    // The fields in field order.
    template<typename... States>
    requires(sizeof...(States) == fieldCount
             && (std::convertible_to<
                     States, PermissionState> && ...)) explicit PermissionSet(States... states)
        : m_states {PermissionState(states)...}
    {
    }

    // The state of the field with this key (1 to count).
    PermissionState stateOfKey(int key) const { return m_states.at(key - 1); }

    static const Derived &allGranted()
    {
        static const Derived set = filledWith(PermissionState::Granted);
        return set;
    }

    static const Derived &allDenied()
    {
        static const Derived set = filledWith(PermissionState::Denied);
        return set;
    }

    QByteArray toByteArray() const
    {
        ArgMap map;
        for (int key = 1; key <= fieldCount; ++key)
            map.insertInt8(qint16(key), qint8(stateOfKey(key).toInt()));
        return map.toByteArray();
    }

    bool operator==(const PermissionSet &) const = default;

protected:
    static Derived filledWith(PermissionState state)
    {
        Derived set;
        set.m_states.fill(state);
        return set;
    }

    // Reads an ArgMap blob; a missing or mistyped key reads as Inherited. On
    // bytes that are no ArgMap logs, leaves *out and gives false.
    static bool fromArgMapBytes(const QByteArray &bytes, Derived *out)
    {
        ArgMap map;
        if (!ArgMap::fromByteArray(bytes, &map)) {
            qCritical() << "ArgMap::fromByteArray failed";
            return false;
        }
        Derived set;
        for (int key = 1; key <= fieldCount; ++key)
            set.m_states[key - 1] = PermissionState::fromInt(
                map.int8Value(qint16(key), qint8(PermissionState::Inherited)));
        *out = set;
        return true;
    }

    void setStateOfKey(int key, PermissionState state) { m_states[key - 1] = state; }

private:
    template<typename Set> friend class PermissionSetLayers;

    std::array<PermissionState, fieldCount> m_states;
};

} // namespace persistent_data_entities
