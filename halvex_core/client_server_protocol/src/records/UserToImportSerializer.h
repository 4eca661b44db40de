#pragma once

#include "framework/FieldCodecs.h"
#include "framework/RecordBody.h"
#include "framework/RecordList.h"
#include "records/UserPropertiesEntry.h"
#include "records/UserToImport.h"

namespace client_server_protocol {


// Logs nothing: the import request reports a list it cannot read. A list
// that is no ArgList, or holds an entry that is no ByteArray, is refused
// rather than read as fewer or blank users.
using UserToImportBody = RecordBody<
    UserToImport, RecordFailureLog::Silent, NullRecord::AsZeroBytes,
    RecordEntry<&UserToImport::userName, StringEntry>,
    RecordEntry<&UserToImport::password, StringEntry>,
    RecordEntry<&UserToImport::status, Int8EnumEntry<persistent_data_entities::UserStatus>>,
    RecordEntry<&UserToImport::isAdmin, BoolEntry>,
    RecordEntry<&UserToImport::properties, UserPropertiesEntry>,
    RecordEntry<&UserToImport::roomIds, Int64ListEntry>,
    RecordEntry<&UserToImport::moderatedRoomIds, Int64ListEntry>>;

class UserToImportSerializer : public RecordSerializer<UserToImportBody, QList<UserToImport>>
{
};

} // namespace client_server_protocol
