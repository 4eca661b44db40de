#pragma once

#include "engine/EngineEventOf.h"

#include <QList>

namespace engine {

template<EngineEventType::Value TypeValue, typename UsersTextForm>
using RoomMessagesDeletedEngineEventFields
    = EngineEventOf<TypeValue, EngineEventField<"m_roomId", qint64>,
                    EngineEventField<"m_deletedAttachmentIds", QList<qint64>, PrintedAsCount>,
                    EngineEventField<"m_usersToNotify", QList<qint64>, UsersTextForm>>;

// The events of a room whose messages were deleted in bulk: the room, the
// attachments that went with the messages (printed as their count) and the
// users to tell, whose list UsersTextForm prints.
template<EngineEventType::Value TypeValue, typename UsersTextForm>
class RoomMessagesDeletedEngineEventOf
    : public RoomMessagesDeletedEngineEventFields<TypeValue, UsersTextForm>
{
    using Fields = RoomMessagesDeletedEngineEventFields<TypeValue, UsersTextForm>;

public:
    using Fields::Fields;

    qint64 roomId() const { return this->template field<0>(); }
    const QList<qint64> &deletedAttachmentIds() const { return this->template field<1>(); }
    const QList<qint64> &usersToNotify() const { return this->template field<2>(); }
};

} // namespace engine
