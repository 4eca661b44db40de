/*
 * Applies the request table's rule for a message's type to the requester's user id and the engine;
 * a type without a row or rule is denied.
 */
#include "impl/PermissionChecker.h"

#include "impl/RequestTable.h"

#include "framework/NetworkMessage.h"

#include "prime/TextExcerpt.h"

#include <QDebug>

namespace network_message_processor_impl {

using permission_watchers::Permission;

PermissionChecker::PermissionChecker(qint64 requesterUserId, engine::Engine *engine)
    : m_requesterUserId(requesterUserId)
    , m_engine(engine)
{
}

Permission PermissionChecker::checkPermission(
        const client_server_protocol::NetworkMessage &networkMessage) const
{
    const RequestRow *row = requestRowOf(networkMessage.type());
    // The unexpected message is cut to an excerpt before it is logged, and the denial carries it
    // behind "PermissionManager: ".
    if (row && row->rule)
        return row->rule(networkMessage, m_requesterUserId, m_engine);
    // Logged, and sent back as the denial: the peer's message as an excerpt.
    const QString unexpected = QStringLiteral("Unexpected NetworkMessage: ")
            + TextExcerpt::of(networkMessage.toString());
    qWarning() << unexpected;
    return Permission::denied(QStringLiteral("PermissionManager: ") + unexpected);
}

} // namespace network_message_processor_impl
