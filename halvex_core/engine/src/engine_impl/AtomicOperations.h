#pragma once

#include <QList>
#include <QObject>

#include <functional>

namespace engine {
class Engine;
}

namespace storage {
class Storage;
}

namespace engine_impl {

// Makes each engine operation that writes more than one row all or nothing.
// run() executes an operation inside a savepoint of the turn's transaction and
// holds back the events that the sub-engines announce meanwhile. When the
// operation returns, its writes stay and its events are emitted, in the order
// announced; when it throws, its writes are rolled back (the storage cache
// forgets what it remembered), its events are dropped and the exception goes
// on to the caller. The turn's other writes stay either way.
//
// An operation run from inside another joins it: one savepoint and one queue
// for the outermost, as an inner failure fails the outer operation too (the
// engines catch nothing). The events go out after the savepoint is released,
// so a listener sees the whole outcome of the operation, not a step of it,
// and may start operations of its own.
//
// One per engine, its child, shared by its sub-engines. Main thread only.
class AtomicOperations : public QObject
{
    Q_OBJECT

public:
    // The engine's one, made on first use over the storage of its sub-engines.
    static AtomicOperations *instance(engine::Engine *engine, storage::Storage *storage);

    template<typename Operation> void run(const Operation &operation)
    {
        if (m_isRunning) {
            operation();
            return;
        }
        begin();
        try {
            operation();
            release();
        } catch (...) {
            fail();
            throw;
        }
        succeed();
    }

    // Emits the event on the sub-engine's engineEvent now, or keeps a copy of
    // it until the running operation has succeeded.
    template<typename SubEngine, typename Event>
    void announce(SubEngine *subEngine, const Event &event)
    {
        if (!m_isRunning) {
            emit subEngine->engineEvent(event);
            return;
        }
        m_heldEvents.append([subEngine, event] { emit subEngine->engineEvent(event); });
    }

private:
    AtomicOperations(storage::Storage *storage, QObject *parent);

    void begin();
    void release();
    void fail();
    void succeed();

    storage::Storage *m_storage;
    bool m_isRunning = false;
    QList<std::function<void()>> m_heldEvents;
};

} // namespace engine_impl
