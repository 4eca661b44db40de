#include "impl/handlers/PresenceStatusesRequestHandler.h"

#include "impl/handlers/RoomMates.h"

#include "messages/presence/PresenceStatusesResponse.h"

#include "HalvexServer.h"
#include "PresenceStatusManager.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/UserEngine.h"

#include "entity_sets/UserSet.h"

#include <QDebug>
#include <QSet>

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *PresenceStatusesRequestHandler::handle()
{
    const persistent_data_entities::User requester = engine()->userEngine()->findUserByUserId(userId());
    if (requester.isNull()) {
        qCritical().noquote() << engine::userNotFoundText(userId());
        return new PresenceStatusesResponse(request().requestId(), PresenceStatusMap());
    }
    QList<qint64> visible = requester.isAdmin()
            ? engine()->userEngine()->allUsers().userIds().list()
            : roomMateIds(engine(), userId());
    // A set: the peer's list may be long, and each visible id is looked up in it.
    const QSet<qint64> asked(request().userIds().cbegin(), request().userIds().cend());
    if (!asked.isEmpty())
        visible.removeIf([&asked](qint64 id) { return !asked.contains(id); });
    PresenceStatusMap statuses;
    for (qint64 id : visible)
        statuses.insert(id, server()->presenceStatusManager()->presenceStatus(id));
    return new PresenceStatusesResponse(request().requestId(), statuses);
}

} // namespace network_message_processor_impl
