#pragma once

#include "framework/FieldCodecs.h"
#include "framework/RecordBody.h"
#include "framework/RecordList.h"
#include "records/UserPropertiesEntry.h"

#include "users/User.h"

namespace client_server_protocol {

using persistent_data_entities::User;

// The password hash travels as the record holds it; whoever builds the
// record decides whether it is withheld.
using UserBody = RecordBody<
    User, RecordFailureLog::ReaderText, NullRecord::AsZeroBytes,
    RecordEntry<&User::userId, Int64Entry>, RecordEntry<&User::userName, StringEntry>,
    RecordEntry<&User::passwordHash, StringEntry>,
    RecordEntry<&User::status, Int8EnumEntry<persistent_data_entities::UserStatus>>,
    RecordEntry<&User::isAdmin, BoolEntry>,
    RecordEntry<&User::properties, UserPropertiesEntry>,
    RecordEntry<&User::createdUtcMillis, Int64Entry>,
    RecordEntry<&User::lastModifiedUtcMillis, Int64Entry>>;

// Users inside message bodies, one or a list in the order given.
class UserSerializer : public RecordSerializer<UserBody, QList<User>>
{
};

} // namespace client_server_protocol
