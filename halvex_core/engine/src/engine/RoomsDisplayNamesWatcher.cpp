/*
 * Computes the name each viewer sees for a room, caches it per room and viewer, and keeps cached
 * names current as engine events arrive. NamedRoom reads a room once, plus its members when the
 * name comes from people, and derives any viewer's name from that snapshot. roomDisplayName fills
 * the cache on demand. onEngineEvent sends user and room updates to updateRoomDisplayName, which
 * recomputes only cached entries and signals each changed one; a room deletion drops the room's
 * entries.
 */
#include "engine/RoomsDisplayNamesWatcher.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/RoomDeletedEngineEvent.h"
#include "engine/RoomEngine.h"
#include "engine/RoomUpdatedEngineEvent.h"
#include "engine/UserEngine.h"
#include "engine/UserToRoomRelationEngine.h"
#include "engine/UserUpdatedEngineEvent.h"

#include "prime/StringUtil.h"

#include <QStringList>

#include <optional>

using namespace persistent_data_entities;

namespace engine {

namespace {

// A room and, unless it has its own name, its members: read once for the
// names of all its viewers.
struct NamedRoom
{
    static NamedRoom read(qint64 roomId, Engine *engine);
    bool hasOwnName() const;
    QString displayNameFor(qint64 myUserId) const;

    qint64 roomId;
    Room room;
    UserSet members;
};

NamedRoom NamedRoom::read(qint64 roomId, Engine *engine)
{
    NamedRoom named {roomId, engine->roomEngine()->findRoomByRoomId(roomId), UserSet()};
    // Members are read only when the name will come from them; a missing room reads nothing more.
    if (!named.room.isNull() && !named.hasOwnName())
        named.members = engine->userEngine()->usersByRoomId(roomId);
    return named;
}

bool NamedRoom::hasOwnName() const
{
    // A whitespace-only name counts as none, and a private room's name is never used.
    return room.roomType() == RoomType::Public && !room.roomName().trimmed().isEmpty();
}

QString NamedRoom::displayNameFor(qint64 myUserId) const
{
    if (room.isNull()) {
        qCritical() << roomNotFoundText(roomId);
        return QString::number(roomId);
    }
    if (hasOwnName())
        return room.roomName();
    // In a public room the viewer is listed too; in a private room of Ann (3) and Bo (7), viewer 3
    // sees "Bo" and viewer 7 sees "Ann".
    const bool isPublic = room.roomType() == RoomType::Public;
    QStringList names;
    for (const User &user : members) {
        if (isPublic || user.userId() != myUserId)
            names.append(user.displayName());
    }
    const QString joined = names.join(QStringLiteral(", "));
    // An empty result, such as a private room whose only member is the viewer, shows the id
    // instead.
    return joined.isEmpty() ? QString::number(roomId) : joined;
}

} // namespace

RoomsDisplayNamesWatcher *RoomsDisplayNamesWatcher::instance(Engine *engine)
{
    // The object name is derived once and marks the engine's single watcher child.
    static const QString objectName = StringUtil::fullClassNameFromFullMethodName(
        QStringLiteral("RoomsDisplayNamesWatcher::instance"));
    // Only direct children are searched, so a watcher placed elsewhere in the tree is not reused.
    auto *watcher
        = engine->findChild<RoomsDisplayNamesWatcher *>(objectName, Qt::FindDirectChildrenOnly);
    if (watcher)
        return watcher;
    // The engine becomes parent and owner, and the constructor subscribes to its events.
    watcher = new RoomsDisplayNamesWatcher(engine);
    watcher->setObjectName(objectName);
    return watcher;
}

RoomsDisplayNamesWatcher::RoomsDisplayNamesWatcher(Engine *engine)
    : QObject(engine)
    , m_engine(engine)
{
    connect(engine, &Engine::engineEvent, this, &RoomsDisplayNamesWatcher::onEngineEvent);
}

QString RoomsDisplayNamesWatcher::roomDisplayName(qint64 roomId, qint64 myUserId)
{
    // operator[] creates the room's entry on first ask, which is what makes later updates refresh
    // it; a missing room caches its id as its name.
    QHash<qint64, QString> &names = m_roomDisplayNames[roomId];
    const auto kept = names.constFind(myUserId);
    if (kept != names.constEnd())
        return *kept;
    const QString name = computeRoomDisplayName(roomId, myUserId, m_engine);
    names.insert(myUserId, name);
    return name;
}

QString RoomsDisplayNamesWatcher::computeRoomDisplayName(qint64 roomId, qint64 myUserId,
                                                         Engine *engine)
{
    return NamedRoom::read(roomId, engine).displayNameFor(myUserId);
}

void RoomsDisplayNamesWatcher::updateRoomDisplayName(qint64 roomId)
{
    // Rooms nobody has asked about cost no reads.
    const auto room = m_roomDisplayNames.find(roomId);
    if (room == m_roomDisplayNames.end())
        return;
    std::optional<NamedRoom> named;
    QList<qint64> changedViewers;
    // Only current members are visited, so a former member's kept name stays as it was.
    for (qint64 member : m_engine->userToRoomRelationEngine()->userIdsByRoomId(roomId)) {
        const auto kept = room->find(member);
        if (kept == room->end())
            continue;
        // Read once, and only when somebody's name is kept.
        if (!named)
            named = NamedRoom::read(roomId, m_engine);
        const QString name = named->displayNameFor(member);
        if (name == *kept)
            continue;
        *kept = name;
        // Prepending reverses the visiting order, and the signals go out only after every kept
        // name is updated, so a slot sees fresh names for all viewers.
        changedViewers.prepend(member);
    }
    for (qint64 viewer : changedViewers)
        emit roomDisplayNameChanged(roomId, viewer);
}

void RoomsDisplayNamesWatcher::onEngineEvent(const EngineEvent &event)
{
    switch (event.type().value()) {
    case EngineEventType::UserUpdated: {
        // A renamed user can change the name of every room they belong to.
        const qint64 userId = static_cast<const UserUpdatedEngineEvent &>(event).user().userId();
        for (qint64 roomId : m_engine->userToRoomRelationEngine()->roomIdsByUserId(userId))
            updateRoomDisplayName(roomId);
        break;
    }
    case EngineEventType::RoomUpdated:
        updateRoomDisplayName(static_cast<const RoomUpdatedEngineEvent &>(event).roomId());
        break;
    case EngineEventType::RoomDeleted:
        // Later requests recompute; with the room gone, they get its id after a critical log line.
        m_roomDisplayNames.remove(static_cast<const RoomDeletedEngineEvent &>(event).roomId());
        break;
    default:
        break;
    }
}

} // namespace engine

#include "moc_RoomsDisplayNamesWatcher.cpp"
