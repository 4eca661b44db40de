/*
 * Defines Engine's constructor and destructor, and the factory that builds the storage-backed
 * EngineImpl.
 */
#include "engine/Engine.h"

#include "engine_impl/EngineImpl.h"

namespace engine {

Engine::Engine(QObject *parent)
    : QObject(parent)
{
}

Engine::~Engine() = default;

Engine *Engine::create(storage::Storage *storage, QObject *parent)
{
    return new engine_impl::EngineImpl(storage, parent);
}

} // namespace engine

#include "moc_Engine.cpp"
