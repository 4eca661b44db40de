#pragma once

#include "engine/EngineEventType.h"

#include <QString>

namespace engine {

// One change announced by a sub-engine, after it has been written. A listener
// switches on type() and casts to the class of that type (one class per
// type); the event lives only while it is being delivered, so a listener
// copies what it keeps.
class EngineEvent
{
public:
    explicit EngineEvent(const EngineEventType &type)
        : m_type(type)
    {
    }
    virtual ~EngineEvent() = default;

    EngineEventType type() const { return m_type; }

    // The type's name and the printed members, for log lines.
    virtual QString toString() const;

private:
    EngineEventType m_type;
};

} // namespace engine
