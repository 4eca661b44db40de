#pragma once

#include "framework/FieldCodecs.h"
#include "framework/RecordBody.h"
#include "framework/RecordList.h"

#include "sessions/UserSessionInfo.h"

namespace client_server_protocol {

using persistent_data_entities::UserSessionInfo;
using persistent_data_entities::UserSessionInfoList;

using UserSessionInfoBody = RecordBody<
    UserSessionInfo, RecordFailureLog::ReaderText, NullRecord::AsZeroBytes,
    RecordEntry<&UserSessionInfo::userSessionIdHash, BytesEntry>,
    RecordEntry<&UserSessionInfo::userSessionCreatedUtcInMillis, Int64Entry>,
    RecordEntry<&UserSessionInfo::clientIpV4Address, UInt32Entry>,
    RecordEntry<&UserSessionInfo::clientType, Int8EnumEntry<persistent_data_entities::ClientType>>>;

// Session infos inside message bodies, one or a list in the order given.
class UserSessionInfoSerializer : public RecordSerializer<UserSessionInfoBody, UserSessionInfoList>
{
};

} // namespace client_server_protocol
