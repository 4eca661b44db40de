#pragma once

#include "enumerations/ServerPropertyType.h"

#include <QObject>

namespace engine {

class Engine;
class EngineEvent;

// Tells its owner that one kind of server setting has been stored with a new
// value, so that the owner reads it again; the signal carries nothing.
// Main thread only, like the engine.
class ServerPropertyWatcher : public QObject
{
    Q_OBJECT

public:
    // Listens to the engine, which must outlive the watcher.
    ServerPropertyWatcher(const persistent_data_entities::ServerPropertyType &type, Engine *engine,
                          QObject *parent);

signals:
    void serverPropertyChanged();

public slots:
    void onEngineEvent(const engine::EngineEvent &event);

private:
    persistent_data_entities::ServerPropertyType m_type;
};

} // namespace engine
