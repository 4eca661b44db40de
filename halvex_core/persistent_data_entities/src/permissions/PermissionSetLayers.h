#pragma once

#include "permissions/PermissionStateLayers.h"

namespace persistent_data_entities {

// Whole permission sets stacked as layers, resolved field by field with the
// rules of PermissionStateLayers.
template<typename Set> class PermissionSetLayers
{
public:
    Set resolve() const
    {
        Set result;
        for (int key = 1; key <= Set::count; ++key) {
            PermissionStateLayers fieldLayers;
            for (qsizetype i = 0; i < m_layers.size(); ++i)
                fieldLayers.append(m_layers.at(i).stateOfKey(key), m_canOnlyRestrict.at(i));
            result.setStateOfKey(key, fieldLayers.resolve());
        }
        return result;
    }

protected:
    void appendLayer(const Set &layer, bool canOnlyRestrict)
    {
        m_layers.append(layer);
        m_canOnlyRestrict.append(canOnlyRestrict);
    }

private:
    QList<Set> m_layers;
    QList<bool> m_canOnlyRestrict;
};

} // namespace persistent_data_entities
