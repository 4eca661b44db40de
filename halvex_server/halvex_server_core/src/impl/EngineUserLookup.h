#pragma once

#include "UserLookup.h"

#include <QObject>

namespace engine {
class Engine;
}

namespace halvex_server_core_impl {

// The server's questions about users and rooms, answered by the engine.
class EngineUserLookup : public QObject, public halvex_server_core::UserLookup
{
    Q_OBJECT

public:
    // The engine must outlive the lookup.
    explicit EngineUserLookup(engine::Engine *engine);

    QList<qint64> userIdsByRoomId(qint64 roomId) const override;
    QList<qint64> roomIdsByUserId(qint64 userId) const override;
    QList<qint64> userIdsByMutualRooms(qint64 userId) const override;
    QList<qint64> administratorUserIds() const override;
    bool isAdministrator(qint64 userId) const override;
    QString userName(qint64 userId) const override;

private:
    engine::Engine *m_engine;
};

} // namespace halvex_server_core_impl
