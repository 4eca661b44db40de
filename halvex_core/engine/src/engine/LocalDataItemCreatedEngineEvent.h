/*
 * Carries the stored local data item whole, in one field, as the LocalDataItemCreated event that
 * the engine's listeners receive.
 */
#pragma once

#include "engine/EngineEventOf.h"

#include "local_data/LocalDataItem.h"

namespace engine {

// A local data item was stored.
class LocalDataItemCreatedEngineEvent
    : public EngineEventOf<
          EngineEventType::LocalDataItemCreated,
          EngineEventField<"m_localDataItem", persistent_data_entities::LocalDataItem>>
{
public:
    using EngineEventOf::EngineEventOf;

    // Index 0 is the only declared field.
    const persistent_data_entities::LocalDataItem &localDataItem() const { return field<0>(); }
};

} // namespace engine
