#pragma once

#include <QObject>

namespace engine {
class Engine;
class EngineEvent;
} // namespace engine

namespace persistent_data_entities {
class User;
}

// Says on the log, at warning level, which of the default accounts still opens
// with the password that the welcome texts and the documentation publish, and
// how to change it; the password itself is never logged. Each check costs a
// slow hash derivation, so the accounts are checked once when the warner is
// made (at every start, after the account commands and the initial data) and,
// in cloud mode, again when the administrator's stored hash is replaced (the
// controlling host's command does that): never per login. Main thread only.
class PublishedPasswordWarner : public QObject
{
    Q_OBJECT

public:
    // The engine is not owned and must outlive the warner.
    PublishedPasswordWarner(engine::Engine *engine, bool cloud, QObject *parent);

private:
    void onEngineEvent(const engine::EngineEvent &event);
    static void warnIfPublished(const persistent_data_entities::User &user,
                                const QString &publishedPassword);
};
