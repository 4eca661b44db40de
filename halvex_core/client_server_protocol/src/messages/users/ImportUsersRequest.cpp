/*
 * Reads and writes the import list as one bytes entry that holds the list as
 * UserToImportSerializer encodes it.
 */
#include "messages/users/ImportUsersRequest.h"

#include "records/UserToImportSerializer.h"

#include <algorithm>

namespace client_server_protocol {

bool UsersToImportEntry::read(BodyReader &reader, qint64 index, Value *out)
{
    QByteArray bytes;
    if (!BytesEntry::read(reader, index, &bytes))
        return false;
    Value users;
    // A blob that does not deserialize, or any null user in it, fails the read at this index and
    // leaves *out unchanged.
    if (!client_server_protocol::UserToImportSerializer::fromByteArray(bytes, &users)
        || std::ranges::any_of(users, &UserToImport::isNull))
        return reader.fail(index, "QList<UserToImport>");
    *out = users;
    return true;
}

void UsersToImportEntry::write(ArgList &args, const Value &value)
{
    args.appendByteArray(client_server_protocol::UserToImportSerializer::toByteArray(value));
}

} // namespace client_server_protocol
