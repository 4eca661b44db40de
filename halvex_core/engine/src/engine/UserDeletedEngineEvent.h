#pragma once

#include "engine/EngineEventOf.h"

#include <QList>

namespace engine {

// A user and everything that hung on it were deleted.
class UserDeletedEngineEvent
    : public EngineEventOf<
          EngineEventType::UserDeleted, EngineEventField<"m_userId", qint64>,
          EngineEventField<"m_deletedAttachmentIds", QList<qint64>, PrintedAsCount>,
          EngineEventField<"m_usersToNotify", QList<qint64>, PrintedAsIdListWithoutBlanks>>
{
public:
    using EngineEventOf::EngineEventOf;

    qint64 userId() const { return field<0>(); }
    // The attachments deleted with the user.
    const QList<qint64> &deletedAttachmentIds() const { return field<1>(); }
    // Computed before the deletion.
    const QList<qint64> &usersToNotify() const { return field<2>(); }
};

} // namespace engine
