#include "impl/handlers/PresenceStatusesRequestHandler.h"

#include "impl/PresenceAnswerCache.h"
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

namespace {

// The visible ids come ascending, so each status is appended to the flat
// map; the peer's list, which may be long, is put into a set.
PresenceStatusMap askedPresence(halvex_server_core::PresenceStatusManager *presence,
                                const QList<qint64> &visible, const QList<qint64> &askedIds)
{
    PresenceStatusMap statuses;
    const QSet<qint64> asked(askedIds.cbegin(), askedIds.cend());
    for (qint64 id : visible) {
        if (asked.contains(id))
            statuses.insert(id, presence->presenceStatus(id));
    }
    return statuses;
}

} // namespace

Response *PresenceStatusesRequestHandler::handle()
{
    const persistent_data_entities::User requester
        = engine()->userEngine()->findUserByUserId(userId());
    if (requester.isNull()) {
        qCritical().noquote() << engine::userNotFoundText(userId());
        return new PresenceStatusesResponse(request().requestId(), PresenceStatusMap());
    }
    const QList<qint64> visible = requester.isAdmin()
        ? engine()->userEngine()->allUsers().userIds().list()
        : roomMateIds(engine(), userId());
    halvex_server_core::PresenceStatusManager *presence = server()->presenceStatusManager();
    // Naming nobody asks for everybody: the same answer for all who may see
    // the same users.
    if (request().userIds().isEmpty())
        return PresenceAnswerCache::instance(presence)->answer(request().requestId(), visible);
    return new PresenceStatusesResponse(request().requestId(),
                                        askedPresence(presence, visible, request().userIds()));
}

} // namespace network_message_processor_impl
