#pragma once

#include "framework/Message.h"
#include "records/UserToImport.h"

namespace client_server_protocol {


// The accounts of an import. A list that does not read, or that holds a
// null user, fails the whole request: importing fewer or blank accounts
// while reporting success would lose the administrator's input.
struct UsersToImportEntry
{
    using Value = QList<UserToImport>;
    static constexpr int entryCount = 1;

    static bool read(BodyReader &reader, qint64 index, Value *out);
    static void write(ArgList &args, const Value &value);
};

// Creates accounts in bulk; the passwords are plain texts, so the text form
// shows only how many users there are, and a list that does not read is
// logged by its size alone.
class ImportUsersRequest
    : public RequestMessage<ImportUsersRequest, NetworkMessageType::ImportUsersRequest,
                            Field<"m_usersToImport", UsersToImportEntry, AsSize, Secret>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    QList<UserToImport> usersToImport() const { return value<"m_usersToImport">(); }
};

} // namespace client_server_protocol
