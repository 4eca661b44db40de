#pragma once

#include "permission_watchers/Permission.h"

#include "users/User.h"

#include <QObject>

namespace engine {
class Engine;
class EngineEvent;
} // namespace engine

namespace permission_watchers {

// The decision on one action of one requester, kept current while the watcher
// lives. A concrete watcher holds the action's arguments and one rule; it is
// evaluated when constructed and again after every engine event (some narrow
// this to the events that can change their answer), and changed() announces
// each new decision.
//
// Main thread only, like the engine it reads: the engine's events arrive
// synchronously, so the decision is current as soon as the changing engine
// call returns. A rule only reads, so evaluating causes no engine event.
//
// Checking once:
//
//     DeleteRoomPermissionWatcher watcher(roomId, userId, engine, nullptr);
//     if (!watcher.permission().isGranted())
//         ... refuse with watcher.permission().text()
//
// Keeping the decision current: construct under a parent, read permission()
// once and connect to changed(). The first decision is made inside the
// constructor, so no receiver sees it as a change.
class PermissionWatcher : public QObject
{
    Q_OBJECT

public:
    // Connects to the engine's events; does not evaluate (the concrete
    // watcher's constructor does, as its last step). The engine is not owned
    // and must outlive the watcher.
    PermissionWatcher(qint64 requesterUserId, engine::Engine *engine, QObject *parent);
    ~PermissionWatcher() override;

    // A watcher of the same class for the same requester, engine and
    // arguments under the parent, evaluated anew.
    virtual PermissionWatcher *clone(QObject *parent) const = 0;
    // The class's rule over the current data. The base has none: it logs
    // "Implement me in subclass" and denies.
    virtual Permission determinePermission() const;
    // Re-evaluates; a class whose answer depends on fewer events may narrow this.
    virtual void onEngineEvent(const engine::EngineEvent &event);

    // The current decision; denied with no text until the first evaluation.
    Permission permission() const { return m_permission; }
    // Evaluates and stores the result, emitting changed() only when it differs.
    void updatePermission();

    qint64 requesterUserId() const { return m_requesterUserId; }
    engine::Engine *engine() const { return m_engine; }
    // The null user when the requester does not exist.
    persistent_data_entities::User requester() const;
    bool isRequesterActiveAdmin() const;
    // The moderator flag of the requester's membership; false, after a
    // critical log line, when the requester is no member of the room.
    bool isRoomModerator(qint64 roomId) const;

    // An existing administrator whose account is Active.
    static bool isActiveAdmin(const persistent_data_entities::User &user);

signals:
    void changed();

private:
    qint64 m_requesterUserId;
    engine::Engine *m_engine;
    Permission m_permission;
};

} // namespace permission_watchers
