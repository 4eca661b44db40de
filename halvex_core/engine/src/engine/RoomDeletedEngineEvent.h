#pragma once

#include "engine/EngineEventOf.h"

#include <QList>

namespace engine {

// A room was deleted with its messages and attachments.
class RoomDeletedEngineEvent
    : public EngineEventOf<
          EngineEventType::RoomDeleted, EngineEventField<"m_roomId", qint64>,
          EngineEventField<"m_deletedAttachmentIds", QList<qint64>, PrintedAsCount>,
          EngineEventField<"m_usersToNotify", QList<qint64>, PrintedAsIdListWithBlanks>>
{
public:
    using EngineEventOf::EngineEventOf;

    qint64 roomId() const { return field<0>(); }
    const QList<qint64> &deletedAttachmentIds() const { return field<1>(); }
    // Every member the room had.
    const QList<qint64> &usersToNotify() const { return field<2>(); }
};

} // namespace engine
