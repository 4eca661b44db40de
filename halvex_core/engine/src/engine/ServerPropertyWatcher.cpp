/*
 * Filters the engine's events down to ServerPropertyChanged events of one property type and
 * re-emits them as a signal that carries nothing.
 */
#include "engine/ServerPropertyWatcher.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyChangedEngineEvent.h"

namespace engine {

ServerPropertyWatcher::ServerPropertyWatcher(
    const persistent_data_entities::ServerPropertyType &type, Engine *engine, QObject *parent)
    : QObject(parent)
    , m_type(type)
{
    connect(engine, &Engine::engineEvent, this, &ServerPropertyWatcher::onEngineEvent);
}

void ServerPropertyWatcher::onEngineEvent(const EngineEvent &event)
{
    if (event.type() != EngineEventType::ServerPropertyChanged)
        return;
    const auto &changed = static_cast<const ServerPropertyChangedEngineEvent &>(event);
    // Other property types are dropped, and neither the new nor the old value is passed on.
    if (changed.serverProperty().type() == m_type)
        emit serverPropertyChanged();
}

} // namespace engine

#include "moc_ServerPropertyWatcher.cpp"
