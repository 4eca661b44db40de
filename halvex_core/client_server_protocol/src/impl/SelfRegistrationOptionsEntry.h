#pragma once

#include "framework/FieldCodecs.h"

#include "server_properties/UserSelfRegistrationOptions.h"

namespace client_server_protocol {

using persistent_data_entities::UserSelfRegistrationOptions;

// A blob that does not read gives null options after the blob's own log
// line; the message stays valid and its handler refuses null options.
using SelfRegistrationOptionsEntry
    = LenientBlobEntry<UserSelfRegistrationOptions, &UserSelfRegistrationOptions::fromByteArray,
                       &UserSelfRegistrationOptions::toByteArray>;

} // namespace client_server_protocol
