#pragma once

#include "RecordSampleValues.h"

#include "permissions/GlobalPermissions.h"
#include "permissions/RoomPermissions.h"

// Samples of the permission sets and option records that message fields
// carry, none of them a null form.

#define HALVEX_SAMPLE(Type, expression)                                                            \
    template<> constexpr bool hasRecordSample<Type> = true;                                        \
    template<> inline Type recordSample<Type>([[maybe_unused]] int fieldNumber)                    \
    {                                                                                              \
        return expression;                                                                         \
    }

// The null form of a permission set is all Inherited.
HALVEX_SAMPLE(persistent_data_entities::GlobalPermissions,
              persistent_data_entities::GlobalPermissions::allDenied())
HALVEX_SAMPLE(persistent_data_entities::RoomPermissions,
              persistent_data_entities::RoomPermissions::allDenied())

#undef HALVEX_SAMPLE
