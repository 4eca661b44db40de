#pragma once

#include "framework/Message.h"
#include "records/EntityEntries.h"

namespace client_server_protocol {

// The requested users, sorted by id and each once, with password hashes and
// (unless permitted) personal details emptied by the handler.
class UsersByUserIdsResponse
    : public ResponseWithoutErrorEntryMessage<UsersByUserIdsResponse,
                                              NetworkMessageType::UsersByUserIdsResponse,
                                              Field<"m_users", UserSetEntry>>
{
public:
    using Message::Message;
    const persistent_data_entities::UserSet &users() const { return value<"m_users">(); }
};

} // namespace client_server_protocol
