#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace engine {

class Engine;
class EngineEvent;

// The name under which a user sees a room: a public room's name, otherwise
// the people in it. Names are computed on demand and kept per room and
// viewer; a renamed user or a changed room refreshes the kept names of that
// room (only those someone asked for) and announces each one that changed.
// Membership changes, new rooms and deleted users leave kept names alone
// until then; a deleted room forgets its names.
//
// One per engine, its child, found or made by instance(). Main thread only.
class RoomsDisplayNamesWatcher : public QObject
{
    Q_OBJECT

public:
    static RoomsDisplayNamesWatcher *instance(Engine *engine);

    // The kept name, or the computed one, which is then kept.
    QString roomDisplayName(qint64 roomId, qint64 myUserId);
    // A public room's non-blank name as stored; otherwise the display names
    // of the members (all of them in a public room, the others in a private
    // one) joined by ", "; the room id in decimal when that is empty or the
    // room is missing (after a critical log line).
    static QString computeRoomDisplayName(qint64 roomId, qint64 myUserId, Engine *engine);
    // Recomputes the kept names of the room's members and announces the
    // changed ones, in descending viewer order.
    void updateRoomDisplayName(qint64 roomId);

signals:
    void roomDisplayNameChanged(qint64 roomId, qint64 myUserId);

public slots:
    void onEngineEvent(const engine::EngineEvent &event);

private:
    explicit RoomsDisplayNamesWatcher(Engine *engine);

    Engine *m_engine;
    // Room id to viewer id to name.
    QHash<qint64, QHash<qint64, QString>> m_roomDisplayNames;
};

} // namespace engine
