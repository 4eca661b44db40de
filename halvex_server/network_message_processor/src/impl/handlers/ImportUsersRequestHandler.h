#pragma once

#include "RequestHandler.h"

#include "messages/users/ImportUsersRequest.h"

#include <QFutureWatcher>
#include <QStringList>

namespace network_message_processor_impl {

// Creates many accounts at once, each joining its rooms, without an event
// per change: the users who were there before are told to resynchronise,
// and the server rebuilds what it keeps of the memberships. Entries that
// cannot be imported are skipped with a log line; passwords never appear.
//
// The passwords' slow hashes are made on the thread pool first, so the
// thread that serves every connection goes on meanwhile; the accounts are
// then written on it, and the answer follows. When the storage refuses a
// write, the accounts written before it stay, the server's views and the
// resynchronisation cover them, and the requester is told of the failure.
class ImportUsersRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::ImportUsersRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    void process() override;

private:
    void onPasswordsHashed();
    // The text the requester is told, empty when all went well.
    QString importUsers(const QStringList &passwordHashes);
    void importUser(const client_server_protocol::UserToImport &entry,
                    const QString &passwordHash);
    void joinRooms(qint64 userId, const client_server_protocol::UserToImport &entry);

    QFutureWatcher<QStringList> m_passwordHashing;
};

} // namespace network_message_processor_impl
