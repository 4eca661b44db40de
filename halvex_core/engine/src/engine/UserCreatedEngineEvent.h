/*
 * Announces that a user was created; the event carries only the new user's id, which is never
 * printed.
 */
#pragma once

#include "engine/EngineEventOf.h"

namespace engine {

// A user was created.
class UserCreatedEngineEvent
    : public EngineEventOf<EngineEventType::UserCreated,
                           EngineEventField<"m_userId", qint64, NotPrinted>>
{
public:
    using EngineEventOf::EngineEventOf;

    qint64 userId() const { return field<0>(); }
};

} // namespace engine
