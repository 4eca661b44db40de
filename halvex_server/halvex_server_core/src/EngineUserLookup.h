#pragma once

#include "UserLookup.h"

namespace engine {
class Engine;
}

namespace halvex_server_core {

// The server's questions about users and rooms, answered from the engine.
class EngineUserLookup : public UserLookup
{
public:
    // The engine is not owned and must outlive the lookup.
    explicit EngineUserLookup(engine::Engine *engine);

    QList<qint64> userIdsByRoomId(qint64 roomId) const override;
    QList<qint64> userIdsByMutualRooms(qint64 userId) const override;
    QList<qint64> administratorUserIds() const override;
    QString userName(qint64 userId) const override;

private:
    engine::Engine *m_engine;
};

} // namespace halvex_server_core
