/*
 * Announces that a user's membership in a room was deleted, carrying the user id, the room id and
 * the users to notify, printed as an id list without blanks.
 */
#pragma once

#include "engine/EngineEventOf.h"

#include <QList>

namespace engine {

// A membership was deleted.
class UserToRoomRelationDeletedEngineEvent
    : public EngineEventOf<
          EngineEventType::UserToRoomRelationDeleted, EngineEventField<"m_userId", qint64>,
          EngineEventField<"m_roomId", qint64>,
          EngineEventField<"m_usersToNotify", QList<qint64>, PrintedAsIdListWithoutBlanks>>
{
public:
    using EngineEventOf::EngineEventOf;

    // The user whose membership was deleted.
    qint64 userId() const { return field<0>(); }
    // The room the membership belonged to.
    qint64 roomId() const { return field<1>(); }
    // Computed before the deletion.
    const QList<qint64> &usersToNotify() const { return field<2>(); }
};

} // namespace engine
