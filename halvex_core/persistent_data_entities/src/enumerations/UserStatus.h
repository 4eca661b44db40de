#pragma once

#include "prime/Enumeration.h"

namespace persistent_data_entities {

// An account's state; isTransitionAllowed guards every change of it.
#define HALVEX_USER_STATUS_VALUES(X) X(Active, 0) X(Suspended, 1) X(DeletionInProgress, 2)

class UserStatus : public Enumeration<UserStatus, qint8>
{
    HALVEX_ENUMERATION(UserStatus, qint8, HALVEX_USER_STATUS_VALUES, Suspended,
                       "Unexpected intValue:", UnknownNumberName::LoggedQuoted, AllValues::Listed)

    // Whether an account in this status may move to newValue.
    bool isTransitionAllowed(Value newValue) const;
};

} // namespace persistent_data_entities
