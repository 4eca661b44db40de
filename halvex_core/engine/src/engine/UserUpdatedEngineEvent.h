#pragma once

#include "engine/EngineEventOf.h"

#include "users/User.h"

namespace engine {

// A user was changed.
class UserUpdatedEngineEvent
    : public EngineEventOf<
          EngineEventType::UserUpdated,
          EngineEventField<"m_user", persistent_data_entities::User, NotPrinted>,
          EngineEventField<"m_oldUser", persistent_data_entities::User, NotPrinted>>
{
public:
    using EngineEventOf::EngineEventOf;

    // As stored now.
    const persistent_data_entities::User &user() const { return field<0>(); }
    // As it was.
    const persistent_data_entities::User &oldUser() const { return field<1>(); }
};

} // namespace engine
