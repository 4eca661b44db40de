#pragma once

#include "permissions/GlobalPermissions.h"
#include "permissions/PermissionSetLayers.h"

namespace persistent_data_entities {

// Global sets stacked bottom first; every layer may grant.
class GlobalPermissionsLayers : public PermissionSetLayers<GlobalPermissions>
{
public:
    void append(const GlobalPermissions &layer) { appendLayer(layer, false); }
};

} // namespace persistent_data_entities
