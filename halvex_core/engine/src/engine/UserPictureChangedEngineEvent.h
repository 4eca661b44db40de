#pragma once

#include "engine/EngineEventOf.h"

namespace engine {

// A user's picture was stored, for the first time or again.
class UserPictureChangedEngineEvent : public EngineEventOf<EngineEventType::UserPictureChanged,
                                                           EngineEventField<"m_userId", qint64>>
{
public:
    using EngineEventOf::EngineEventOf;

    qint64 userId() const { return field<0>(); }
};

} // namespace engine
