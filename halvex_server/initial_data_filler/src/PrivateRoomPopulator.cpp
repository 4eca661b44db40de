/*
 * Builds private rooms user by user. prepare() takes one snapshot of all users. Each service step
 * then takes users off the front of that list, up to 1000 per step, and pairs each one with random
 * users still left in the list. The populator finishes in the first step that empties the list.
 */
#include "PrivateRoomPopulator.h"

#include "RandomDraw.h"
#include "TestDataFillerContext.h"

#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/UserEngine.h"
#include "entity_sets/UserSet.h"
#include "rooms/RoomSet.h"

#include <QDebug>

using namespace persistent_data_entities;

namespace initial_data_filler_impl {

PrivateRoomPopulator::PrivateRoomPopulator(TestDataFillerContext *context, QObject *parent)
    : Populator(context, Pacing::TimerInterval, 0, parent)
{
}

void PrivateRoomPopulator::prepare()
{
    // Users created after this snapshot never get private rooms from this populator.
    m_users = m_context->engine()->userEngine()->allUsers().list();
}

void PrivateRoomPopulator::onService()
{
    // The loop checks for an empty list on every pass, so the last step may handle fewer than 1000
    // users.
    for (int i = 0; i < 1000 && !m_users.isEmpty(); ++i)
        connectFirstUserToOtherUsers();
    if (!m_users.isEmpty()) {
        qDebug() << m_count << "private rooms created," << m_users.size() << "users left.";
        return;
    }
    qDebug() << "Done." << m_count << "private rooms created.";
    finish();
}

void PrivateRoomPopulator::connectFirstUserToOtherUsers()
{
    if (m_users.isEmpty())
        return;
    const User firstUser = m_users.takeFirst();
    // Only users still in the list are candidates. A pair is therefore offered only from its
    // earlier user's side.
    QList<User> candidates = m_users;
    // This counts the users taken off the list, once each, not the rooms created.
    ++m_count;
    engine::RoomEngine *rooms = m_context->engine()->roomEngine();
    const int wanted = m_context->config().numberOfPrivateRoomsPerUser();
    // The room count is queried again on every pass, so rooms that earlier users made with this
    // one count towards the target. If the target is zero or less, no room is made.
    while (!candidates.isEmpty()
           && rooms->roomsByUserId(firstUser.userId()).selectByRoomType(RoomType::Private).size()
                  < wanted) {
        const User candidate = takeRandom(&candidates);
        // A candidate that already shares a room is still used up, after a critical log line.
        if (rooms->findPrivateRoomByUserIds(firstUser.userId(), candidate.userId()).isNull())
            rooms->createPrivateRoom(firstUser.userId(), candidate.userId());
        else
            qCritical() << "Private room already exists";
    }
}

} // namespace initial_data_filler_impl

#include "moc_PrivateRoomPopulator.cpp"
