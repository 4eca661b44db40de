#pragma once

#include "engine/EngineEventOf.h"

#include <QList>

namespace engine {

// Messages of a room were deleted in bulk.
class ChatHistoryClearedEngineEvent
    : public EngineEventOf<
          EngineEventType::ChatHistoryCleared, EngineEventField<"m_roomId", qint64>,
          EngineEventField<"m_deletedAttachmentIds", QList<qint64>, PrintedAsCount>,
          EngineEventField<"m_usersToNotify", QList<qint64>, PrintedAsIdListWithoutBlanks>>
{
public:
    using EngineEventOf::EngineEventOf;

    qint64 roomId() const { return field<0>(); }
    const QList<qint64> &deletedAttachmentIds() const { return field<1>(); }
    const QList<qint64> &usersToNotify() const { return field<2>(); }
};

} // namespace engine
