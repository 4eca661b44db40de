#pragma once

#include "framework/FieldCodecs.h"

#include "users/UserProperties.h"

namespace client_server_protocol {

// A user's personal details as their blob; bytes that are no blob give the
// defaults, so they never fail the record or message around them.
using UserPropertiesEntry
    = RecordBlobEntry<persistent_data_entities::UserProperties>;

} // namespace client_server_protocol
