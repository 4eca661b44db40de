#pragma once

#include "entity_sets/UserSet.h"
#include "summaries/UsersToRoomsChart.h"
#include "users/User.h"

namespace engine {

class Engine;

// What a client may keep a copy of: the rooms the target user belongs to with
// all their memberships, and the users it may see (everyone for an
// administrator; otherwise the members of its rooms and everyone who ever
// wrote there), itself always included. Built for one request on the main
// thread; reads the engine, keeps nothing.
class UsersToRoomsChartBuilder
{
public:
    UsersToRoomsChartBuilder(qint64 targetUserId, Engine *engine)
        : m_targetUserId(targetUserId)
        , m_engine(engine)
    {
    }

    // Never null; empty apart from the target's id when the target does not
    // exist (after a critical log line).
    persistent_data_entities::UsersToRoomsChart build() const;

private:
    persistent_data_entities::UserSet chartUsers(const persistent_data_entities::User &target,
                                                 const QList<qint64> &roomIds) const;

    qint64 m_targetUserId;
    Engine *m_engine;
};

} // namespace engine
