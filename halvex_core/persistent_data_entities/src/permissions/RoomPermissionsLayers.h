#pragma once

#include "permissions/PermissionSetLayers.h"
#include "permissions/RoomPermissions.h"

namespace persistent_data_entities {

// Room sets stacked bottom first, each with its canOnlyRestrict flag.
class RoomPermissionsLayers : public PermissionSetLayers<RoomPermissions>
{
public:
    void append(const RoomPermissions &layer, bool canOnlyRestrict)
    {
        appendLayer(layer, canOnlyRestrict);
    }
};

} // namespace persistent_data_entities
