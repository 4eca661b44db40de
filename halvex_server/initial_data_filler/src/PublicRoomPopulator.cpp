/*
 * Creates public rooms one per step. prepare() builds the whole list of names once. Each step
 * takes the first name and creates a room whose members are a random subset of all current users,
 * each with random flags. The populator finishes on the first step that finds the list empty.
 */
#include "PublicRoomPopulator.h"

#include "RandomDraw.h"
#include "TestDataFillerContext.h"

#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/UserEngine.h"
#include "entity_sets/UserSet.h"
#include "misc/FileTreeWalker.h"
#include "misc/FileUtil.h"
#include "misc/RandomUtil.h"
#include "prime/Clock.h"
#include "prime/StringUtil.h"
#include "rooms/Room.h"
#include "user_to_room_relations/UserToRoomRelationList.h"

#include <QDebug>

using namespace persistent_data_entities;

namespace initial_data_filler_impl {

namespace {

// Returns an empty list when the file cannot be read. Blank lines are dropped, so a file holding
// only blank lines adds no names.
QStringList readRoomNames(const QString &filePath)
{
    QByteArray bytes;
    if (!FileUtil::readAll(filePath, &bytes))
        return {};
    QStringList names = StringUtil::splitIntoLines(QString::fromUtf8(bytes));
    names.removeAll(QString());
    return names;
}

// Each of the four flags is drawn on its own, so any combination can occur.
UserToRoomRelationProperties randomizedRelationFlags()
{
    UserToRoomRelationProperties properties;
    properties.setModerator(RandomUtil::randomBool(0.2));
    properties.setNotificationsMuted(RandomUtil::randomBool(0.2));
    properties.setPinned(RandomUtil::randomBool(0.2));
    properties.setArchived(RandomUtil::randomBool(0.2));
    return properties;
}

} // namespace

PublicRoomPopulator::PublicRoomPopulator(TestDataFillerContext *context, QObject *parent)
    : Populator(context, Pacing::TimerInterval, 50, parent)
{
}

void PublicRoomPopulator::prepare()
{
    m_roomNames = createPublicRoomNames();
    qDebug() << "Creating" << m_roomNames.size() << "public rooms...";
}

void PublicRoomPopulator::createNextPublicRoom()
{
    if (m_roomNames.isEmpty()) {
        qDebug() << "Done.";
        finish();
        return;
    }
    createPublicRoom(m_roomNames.takeFirst());
}

QStringList PublicRoomPopulator::createPublicRoomNames() const
{
    // The fixed welcome name guarantees a non-empty list, which lets the doubling loop below end.
    // When the configuration folder is missing, this single name is the whole result, whatever
    // total is configured.
    QStringList names {QStringLiteral("Welcome to Halvex")};
    if (!m_context->configDir().exists())
        return names;
    FileTreeWalker walker(m_context->config().publicRoomNamesDirs());
    // The walker signals its end with an entry whose path is empty.
    for (QFileInfo entry = walker.next(); !entry.filePath().isEmpty(); entry = walker.next()) {
        if (entry.isFile() && entry.suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0)
            names += readRoomNames(entry.absoluteFilePath());
    }
    // The first shuffle makes the choice of which names get repeated or cut random. The second
    // shuffle mixes the copies. Example: with 3 names and a total of 7, doubling gives 6 and then
    // 12 names, and mid() keeps 7 of them.
    names = shuffled(names);
    const int total = m_context->config().totalNumberOfPublicRooms();
    while (names.size() < total)
        names += names;
    // A negative total keeps every name. A total of 0 leaves no names, so no room is made, not
    // even the welcome room.
    if (total >= 0)
        names = names.mid(0, total);
    names = shuffled(names);
    qDebug().noquote() << names.join(QStringLiteral(" | "));
    return names;
}

void PublicRoomPopulator::createPublicRoom(const QString &roomName)
{
    engine::Engine *engine = m_context->engine();
    // The room is created and last modified at the same instant.
    const qint64 now = Clock::current().utcMillis();
    const Room room(engine->roomEngine()->nextRoomId(), RoomType::Public, roomName, {}, now, now);

    QList<User> members = engine->userEngine()->allUsers().list();
    // The configuration has made sure that min <= max, so the range is never empty.
    const qint64 min = m_context->config().minUsersInPublicRoom();
    const qint64 max = m_context->config().maxUsersInPublicRoom();
    // bounded(max + 1 - min) yields a value in [0, max - min]. Example: min 3 and max 5 give
    // bounded(3), so the target is 3, 4 or 5. When the target is at or above the user count, every
    // user joins.
    const qint64 target = min + QRandomGenerator::global()->bounded(max + 1 - min);
    // Removing random users until the target is reached leaves a uniformly random subset.
    while (members.size() > target)
        takeRandom(&members);

    UserToRoomRelationList relations;
    for (const User &member : members)
        relations.append(UserToRoomRelation(member.userId(), room.roomId(), randomizedRelationFlags()));
    engine->roomEngine()->createRoom(room, relations);
}

} // namespace initial_data_filler_impl

#include "moc_PublicRoomPopulator.cpp"
