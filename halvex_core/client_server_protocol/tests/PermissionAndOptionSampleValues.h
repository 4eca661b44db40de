#pragma once

#include "RecordSampleValues.h"
#include "impl/ServerHealthSerializer.h"

#include "permissions/GlobalPermissions.h"
#include "permissions/RoomPermissions.h"
#include "server_properties/PushNotificationOptions.h"
#include "server_properties/ServerSslOptions.h"
#include "server_properties/SmtpServerOptions.h"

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

HALVEX_SAMPLE(persistent_data_entities::ServerSslOptions,
              persistent_data_entities::ServerSslOptions::defaultOptions())
HALVEX_SAMPLE(persistent_data_entities::PushNotificationOptions,
              persistent_data_entities::PushNotificationOptions::defaultOptions())
HALVEX_SAMPLE(persistent_data_entities::SmtpServerOptions,
              persistent_data_entities::SmtpServerOptions::defaultOptions())
HALVEX_SAMPLE(client_server_protocol::HalvexServerHealth,
              client_server_protocol::HalvexServerHealth(1000 + fieldNumber, 2, 3, 4, 5, 6, 7, 8,
                                                         9.5, 10.25, 11.125, 12, 13, 14, 15))

#undef HALVEX_SAMPLE
