#pragma once

#include <QObject>

namespace engine {
class EngineEvent;
}

namespace udp_datagram_processor {
class UdpDatagramProcessor;
}

namespace halvex_server_core {

class HalvexServer;

// Keeps the audio relay's copy of the sessions and the room members current:
// every session change and membership change on the main thread (a room
// made or removed with its members included) becomes a call to the relay.
// Sessions that exist before the handler are not replayed; the server makes
// it while the pool is still empty.
class UdpDatagramProcessorHandler : public QObject
{
    Q_OBJECT

public:
    // Without an engine (the transport alone) the relay knows no rooms.
    UdpDatagramProcessorHandler(udp_datagram_processor::UdpDatagramProcessor *udpDatagramProcessor,
                                HalvexServer *server);

private:
    void onEngineEvent(const engine::EngineEvent &event);
    void sendUserToRoomRelations();

    udp_datagram_processor::UdpDatagramProcessor *m_udpDatagramProcessor;
    HalvexServer *m_server;
};

} // namespace halvex_server_core
