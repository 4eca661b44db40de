/*
 * Base watcher behaviour: stores the requester and engine, re-evaluates on every engine event and
 * offers the requester lookups that rules share.
 */
#include "permission_watchers/PermissionWatcher.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/UserEngine.h"
#include "engine/UserToRoomRelationEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

PermissionWatcher::PermissionWatcher(qint64 requesterUserId, engine::Engine *engine,
                                     QObject *parent)
    : QObject(parent)
    , m_requesterUserId(requesterUserId)
    , m_engine(engine)
    , m_permission(Permission::denied())
{
    // Every engine event, whatever its kind, reaches onEngineEvent; Qt removes the connection when
    // the watcher is destroyed.
    connect(engine, &engine::Engine::engineEvent, this, &PermissionWatcher::onEngineEvent);
}

PermissionWatcher::~PermissionWatcher() = default;

Permission PermissionWatcher::determinePermission() const
{
    // Reached when a subclass does not override determinePermission.
    qCritical() << "Implement me in subclass";
    return Permission::denied();
}

void PermissionWatcher::onEngineEvent(const engine::EngineEvent &)
{
    updatePermission();
}

void PermissionWatcher::updatePermission()
{
    const Permission permission = determinePermission();
    // Equal decisions, reason text included, emit nothing; a changed reason alone still counts as
    // a change.
    if (permission == m_permission)
        return;
    m_permission = permission;
    // Emitted after m_permission is stored, so receivers reading permission() get the new value.
    emit changed();
}

User PermissionWatcher::requester() const
{
    return m_engine->userEngine()->findUserByUserId(m_requesterUserId);
}

bool PermissionWatcher::isRequesterActiveAdmin() const
{
    return isActiveAdmin(requester());
}

bool PermissionWatcher::isRoomModerator(qint64 roomId) const
{
    const UserToRoomRelation relation
        = m_engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(
            m_requesterUserId, roomId);
    if (relation.isNull()) {
        qCritical() << engine::userToRoomRelationNotFoundText(m_requesterUserId, roomId);
        return false;
    }
    return relation.properties().isModerator();
}

bool PermissionWatcher::isActiveAdmin(const User &user)
{
    // The null check comes first, so a missing requester is never an admin.
    return !user.isNull() && user.isAdmin() && user.status() == UserStatus::Active;
}

} // namespace permission_watchers

#include "moc_PermissionWatcher.cpp"
