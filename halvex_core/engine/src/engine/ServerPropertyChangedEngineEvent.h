#pragma once

#include "engine/EngineEventOf.h"

#include "server_properties/ServerProperty.h"

namespace engine {

// A server property was stored with a new value.
class ServerPropertyChangedEngineEvent
    : public EngineEventOf<
          EngineEventType::ServerPropertyChanged,
          EngineEventField<"m_serverProperty", persistent_data_entities::ServerProperty>,
          EngineEventField<"m_oldServerProperty", persistent_data_entities::ServerProperty>>
{
public:
    using EngineEventOf::EngineEventOf;

    // The new value.
    const persistent_data_entities::ServerProperty &serverProperty() const { return field<0>(); }
    // The null property when there was none.
    const persistent_data_entities::ServerProperty &oldServerProperty() const { return field<1>(); }
};

} // namespace engine
