#pragma once

#include "framework/Message.h"
#include "records/EntityEntries.h"

namespace client_server_protocol {

// The users found, password hashes emptied by the handler; the text form
// shows only their number.
class SearchUserResponse
    : public ResponseWithoutErrorEntryMessage<SearchUserResponse,
                                              NetworkMessageType::SearchUserResponse,
                                              Field<"m_foundUsers", UserListEntry, AsSize>>
{
public:
    using Message::Message;
    const QList<persistent_data_entities::User> &foundUsers() const
    {
        return value<"m_foundUsers">();
    }
};

} // namespace client_server_protocol
