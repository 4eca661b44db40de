/*
 * Forwards session and membership changes from the main thread to a UdpDatagramProcessor. With an
 * engine present, it sends the full user-to-room relation list once at construction. It then
 * resends the whole list on each membership-related engine event and on the server's signal for
 * changes made without one. Session pool signals map one to one onto processor calls keyed by the
 * session id: creation, destruction, intercom summary, the voice echo flag and the UDP key.
 */
#include "UdpDatagramProcessorHandler.h"

#include "HalvexServer.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "engine/Engine.h"
#include "engine/EngineEvent.h"
#include "engine/UserToRoomRelationEngine.h"
#include "udp_datagram_processor/UdpDatagramProcessor.h"

namespace halvex_server_core {

using engine::EngineEventType;
using udp_datagram_processor::UdpDatagramProcessor;

UdpDatagramProcessorHandler::UdpDatagramProcessorHandler(UdpDatagramProcessor *udpDatagramProcessor,
                                                         HalvexServer *server)
    : QObject(server)
    , m_udpDatagramProcessor(udpDatagramProcessor)
    , m_server(server)
{
    // Without an engine no relation list is ever sent, but the session signals below are still
    // wired.
    if (server->engine()) {
        // The first list goes out now, so the relay does not wait for a membership change before
        // it knows any rooms.
        sendUserToRoomRelations();
        connect(server->engine(), &engine::Engine::engineEvent, this,
                &UdpDatagramProcessorHandler::onEngineEvent);
        // Membership changes that bring no engine event reach the relay through this signal
        // instead.
        connect(server, &HalvexServer::userToRoomRelationsChangedUnannounced, this,
                &UdpDatagramProcessorHandler::sendUserToRoomRelations);
    }
    UserSessionPool *pool = server->userSessionPool();
    connect(pool, &UserSessionPool::userSessionCreated, this, [this](UserSession *session) {
        // The UDP key is not passed here; it reaches the relay through
        // userSessionUdpCryptKeyChanged.
        m_udpDatagramProcessor->createUdpConnection(session->userId(), session->userSessionId(),
                                                    session->userSessionIdHash());
    });
    connect(pool, &UserSessionPool::userSessionIsAboutToBeDestroyed, this,
            [this](UserSession *session) {
                m_udpDatagramProcessor->deleteUdpConnectionByUserSessionId(
                        session->userSessionId());
            });
    connect(pool, &UserSessionPool::userSessionUserIntercomSummaryChanged, this,
            [this](UserSession *session) {
                m_udpDatagramProcessor->setUserIntercomSummary(session->userSessionId(),
                                                               session->userIntercomSummary());
            });
    connect(pool, &UserSessionPool::userSessionClientSettingsChanged, this,
            [this](UserSession *session) {
                // Only the voice echo flag of the session settings matters to the relay.
                m_udpDatagramProcessor->setVoiceEchoEnabled(
                        session->userSessionId(),
                        session->userSessionSettings().isVoiceEchoEnabled());
            });
    connect(pool, &UserSessionPool::userSessionUdpCryptKeyChanged, this,
            [this](UserSession *session) {
                m_udpDatagramProcessor->setUdpCryptKey(session->userSessionId(),
                                                       session->udpCryptKey());
            });
}

void UdpDatagramProcessorHandler::onEngineEvent(const engine::EngineEvent &event)
{
    // Only event types that can change memberships trigger a resend; every other type is ignored.
    switch (event.type().value()) {
    // A room is made and removed with its memberships, announced by one
    // event and none per member.
    case EngineEventType::RoomCreated:
    case EngineEventType::RoomDeleted:
    case EngineEventType::UserToRoomRelationCreated:
    case EngineEventType::UserToRoomRelationUpdated:
    case EngineEventType::UserToRoomRelationDeleted:
        // Each resend carries every relation rather than a difference, so its cost grows with the
        // total number of memberships.
        sendUserToRoomRelations();
        break;
    default:
        break;
    }
}

void UdpDatagramProcessorHandler::sendUserToRoomRelations()
{
    // This needs a non-null engine, which holds because it is only called when one existed at
    // construction.
    m_udpDatagramProcessor->setUserToRoomRelations(
            m_server->engine()->userToRoomRelationEngine()->selectAllUserToRoomRelations());
}

} // namespace halvex_server_core

#include "moc_UdpDatagramProcessorHandler.cpp"
