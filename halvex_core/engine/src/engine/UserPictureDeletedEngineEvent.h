#pragma once

#include "engine/EngineEventOf.h"

namespace engine {

// A user's picture was deleted (also when there was none).
class UserPictureDeletedEngineEvent : public EngineEventOf<EngineEventType::UserPictureDeleted,
                                                           EngineEventField<"m_userId", qint64>>
{
public:
    using EngineEventOf::EngineEventOf;

    qint64 userId() const { return field<0>(); }
};

} // namespace engine
