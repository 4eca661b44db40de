/*
 * Implements the savepoint steps behind run() and the lookup of the one instance that an engine's
 * sub-engines share.
 */
#include "engine_impl/AtomicOperations.h"

#include "engine/Engine.h"
#include "storage/Storage.h"

#include <utility>

namespace engine_impl {

AtomicOperations::AtomicOperations(storage::Storage *storage, QObject *parent)
    : QObject(parent)
    , m_storage(storage)
{
}

// The first caller creates the instance with the engine as parent; every later caller finds it
// among the engine's direct children and reuses it.
AtomicOperations *AtomicOperations::instance(engine::Engine *engine, storage::Storage *storage)
{
    if (auto *found = engine->findChild<AtomicOperations *>(QString(), Qt::FindDirectChildrenOnly))
        return found;
    return new AtomicOperations(storage, engine);
}

void AtomicOperations::begin()
{
    // From here on, nested run() calls join this operation and announce() holds events instead of
    // emitting them.
    m_isRunning = true;
    m_storage->beginSavepoint();
}

void AtomicOperations::release()
{
    m_storage->releaseSavepoint();
}

void AtomicOperations::fail()
{
    m_isRunning = false;
    // Held events are dropped, so a failed operation announces nothing at all.
    m_heldEvents.clear();
    m_storage->rollBackToSavepoint();
}

// Taken out first: a listener's own operation holds its events in a new queue.
void AtomicOperations::succeed()
{
    m_isRunning = false;
    const QList<std::function<void()>> events = std::exchange(m_heldEvents, {});
    for (const std::function<void()> &emitEvent : events)
        emitEvent();
}

} // namespace engine_impl

#include "moc_AtomicOperations.cpp"
