/*
 * Gives a plain event the text form of its type name followed by empty brackets.
 */
#include "engine/EngineEvent.h"

namespace engine {

QString EngineEvent::toString() const
{
    return m_type.name() + QLatin1String("[]");
}

} // namespace engine
