/*
 * Appends "EngineEvent" to a known type's name; an unrecognised value keeps the base name alone.
 */
#include "engine/EngineEventType.h"

namespace engine {

QString EngineEventType::name() const
{
    if (!itemOf(m_value))
        return Enumeration::name();
    return Enumeration::name() + QLatin1String("EngineEvent");
}

} // namespace engine
