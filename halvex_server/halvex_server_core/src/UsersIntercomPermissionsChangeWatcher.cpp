/*
 * Re-applies intercom permissions to the intercom summaries that sessions already hold. An engine
 * event about a user's room relation refilters that user's sessions. A server property change
 * refilters every session when the intercom parts of its basic public or private room permissions
 * differ. The server's unannounced relation change signal also refilters all sessions. A session's
 * summary is replaced only when filtering changes it.
 */
#include "UsersIntercomPermissionsChangeWatcher.h"

#include "HalvexServer.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "engine/Engine.h"
#include "engine/EngineEvent.h"
#include "engine/ServerPropertyChangedEngineEvent.h"
#include "engine/UserToRoomRelationCreatedEngineEvent.h"
#include "engine/UserToRoomRelationDeletedEngineEvent.h"
#include "engine/UserToRoomRelationUpdatedEngineEvent.h"
#include "permission_watchers/IntercomSummaryFilter.h"

#include <array>

namespace halvex_server_core {

using engine::EngineEventType;
using persistent_data_entities::PermissionState;
using persistent_data_entities::RoomPermissions;
using persistent_data_entities::ServerProperty;

namespace {

// The five intercom permission states in a fixed order, so two permission sets compare element by
// element and all other permissions are ignored.
std::array<PermissionState, 5> intercomStates(const RoomPermissions &permissions)
{
    return {permissions.canUseIntercom(), permissions.canIntercomListen(),
            permissions.canIntercomTalk(), permissions.canIntercomWatchVideo(),
            permissions.canIntercomStreamVideo()};
}

bool intercomPermissionsDiffer(const ServerProperty &newProperty, const ServerProperty &oldProperty)
{
    // A change of any other property, or of room permissions outside the intercom, gives false and
    // causes no refilter.
    return intercomStates(newProperty.toBasicPublicRoomPermissions())
            != intercomStates(oldProperty.toBasicPublicRoomPermissions())
            || intercomStates(newProperty.toBasicPrivateRoomPermissions())
            != intercomStates(oldProperty.toBasicPrivateRoomPermissions());
}

} // namespace

UsersIntercomPermissionsChangeWatcher::UsersIntercomPermissionsChangeWatcher(HalvexServer *server)
    : QObject(server)
    , m_server(server)
{
    connect(server->engine(), &engine::Engine::engineEvent, this,
            &UsersIntercomPermissionsChangeWatcher::onEngineEvent);
    // No single user is known here, so every session is refiltered.
    connect(server, &HalvexServer::userToRoomRelationsChangedUnannounced, this, [this] {
        refilterUserIntercomSummaries(m_server->userSessionPool()->allUserSessions());
    });
}

void UsersIntercomPermissionsChangeWatcher::onEngineEvent(const engine::EngineEvent &event)
{
    UserSessionPool *pool = m_server->userSessionPool();
    switch (event.type().value()) {
    case EngineEventType::UserToRoomRelationCreated:
        // The event is downcast by its type tag; only that user's sessions can be affected.
        refilterUserIntercomSummaries(pool->userSessionsByUserId(
                static_cast<const engine::UserToRoomRelationCreatedEngineEvent &>(event).userId()));
        break;
    case EngineEventType::UserToRoomRelationUpdated:
        refilterUserIntercomSummaries(pool->userSessionsByUserId(
                static_cast<const engine::UserToRoomRelationUpdatedEngineEvent &>(event).userId()));
        break;
    // A member who left or was removed no longer talks or listens there.
    case EngineEventType::UserToRoomRelationDeleted:
        refilterUserIntercomSummaries(pool->userSessionsByUserId(
                static_cast<const engine::UserToRoomRelationDeletedEngineEvent &>(event).userId()));
        break;
    case EngineEventType::ServerPropertyChanged: {
        const auto &changed = static_cast<const engine::ServerPropertyChangedEngineEvent &>(event);
        if (intercomPermissionsDiffer(changed.serverProperty(), changed.oldServerProperty()))
            refilterUserIntercomSummaries(pool->allUserSessions());
        break;
    }
    default:
        break;
    }
}

void UsersIntercomPermissionsChangeWatcher::refilterUserIntercomSummaries(
        const QList<UserSession *> &sessions)
{
    for (UserSession *session : sessions) {
        const persistent_data_entities::UserIntercomSummary filtered
                = permission_watchers::filterIntercomRequestByPermissions(
                        session->userIntercomSummary(), m_server->engine());
        // Set only when filtering changed the summary, so sessions whose permissions still allow
        // it are left as they are.
        if (filtered != session->userIntercomSummary())
            session->setUserIntercomSummary(filtered);
    }
}

} // namespace halvex_server_core

#include "moc_UsersIntercomPermissionsChangeWatcher.cpp"
