#pragma once

#include "prime/Enumeration.h"

namespace persistent_data_entities {

// One action of a permission set: denied, granted or left to a lower layer.
#define HALVEX_PERMISSION_STATE_VALUES(X) X(Denied, 0) X(Granted, 1) X(Inherited, 2)

class PermissionState : public Enumeration<PermissionState, qint8>
{
    HALVEX_ENUMERATION(PermissionState, qint8, HALVEX_PERMISSION_STATE_VALUES, Inherited,
                       "Unexpected intValue:", UnknownNumberName::LoggedQuoted, AllValues::Listed)

    // The one step of layer resolution: a higher layer wins unless it inherits.
    PermissionState overriddenBy(PermissionState other) const
    {
        return other.value() == Inherited ? *this : other;
    }
};

} // namespace persistent_data_entities
