#pragma once

#include "enumerations/PermissionState.h"

#include <QList>

namespace persistent_data_entities {

// One action's states stacked from the most general layer (bottom) to the most
// particular (top). A layer that can only restrict never grants, and the layer
// directly above it cannot grant what the layers beneath it deny.
class PermissionStateLayers
{
public:
    // Adds a top layer; its state is narrowed at once to what the rules allow.
    void append(PermissionState state, bool canOnlyRestrict);
    // The state of the topmost layer that does not inherit, else Inherited.
    PermissionState resolve() const;

private:
    // The states below the layer beneath the top, resolved.
    PermissionState resolvedBelowLayerBeneathTop() const;

    QList<PermissionState> m_states;
    bool m_topCanOnlyRestrict = false;
};

} // namespace persistent_data_entities
