#pragma once

#include "RequestHandler.h"

#include "messages/users/ImportUsersRequest.h"

namespace network_message_processor_impl {

// Creates many accounts at once, each joining its rooms, without an event
// per change: the users who were there before are told to resynchronise,
// and the server rebuilds what it keeps of the memberships. Entries that
// cannot be imported are skipped with a log line; passwords never appear.
class ImportUsersRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::ImportUsersRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;

private:
    void importUser(const client_server_protocol::UserToImport &entry,
                    const QString &passwordHash);
    void joinRooms(qint64 userId, const client_server_protocol::UserToImport &entry);
};

} // namespace network_message_processor_impl
