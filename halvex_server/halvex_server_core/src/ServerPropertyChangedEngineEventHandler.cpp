/*
 * Maps the type of a changed stored server property to the matching changed event and sends it.
 * The permission sets go to the connections of every session. The SSL, push, directory and SMTP
 * options go only to administrators' connections, with their secrets emptied. Any other type sends
 * nothing. Each send builds a fresh TcpConnectionFinder, so the recipients are those connected
 * when the event is handled.
 */
#include "ServerPropertyChangedEngineEventHandler.h"

#include "HalvexServer.h"
#include "TcpConnectionFinder.h"
#include "UserLookup.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyChangedEngineEvent.h"
#include "engine/ServerPropertyEngine.h"
#include "messages/permissions/BasicGlobalPermissionsChangedEvent.h"
#include "messages/permissions/BasicPrivateRoomPermissionsChangedEvent.h"
#include "messages/permissions/BasicPublicRoomPermissionsChangedEvent.h"
#include "messages/server_administration/DirectoryServerOptionsChangedEvent.h"
#include "messages/server_administration/PushNotificationOptionsChangedEvent.h"
#include "messages/server_administration/ServerSslOptionsChangedEvent.h"
#include "messages/server_administration/SmtpServerOptionsChangedEvent.h"

namespace halvex_server_core {

using namespace client_server_protocol;
using persistent_data_entities::ServerPropertyType;

ServerPropertyChangedEngineEventHandler::ServerPropertyChangedEngineEventHandler(
        HalvexServer *server, QObject *parent)
    : QObject(parent)
    , m_server(server)
{
}

void ServerPropertyChangedEngineEventHandler::handle(
        const engine::ServerPropertyChangedEngineEvent &event)
{
    // Most values are read back from the property engine rather than from the event. Only the SMTP
    // options are taken from the event's own property.
    engine::ServerPropertyEngine *properties = m_server->engine()->serverPropertyEngine();
    switch (event.serverProperty().type().value()) {
    case ServerPropertyType::BasicGlobalPermissions:
        sendToAllUserSessions(BasicGlobalPermissionsChangedEvent(properties->basicGlobalPermissions()));
        break;
    case ServerPropertyType::BasicPublicRoomPermissions:
        sendToAllUserSessions(
                BasicPublicRoomPermissionsChangedEvent(properties->basicPublicRoomPermissions()));
        break;
    case ServerPropertyType::BasicPrivateRoomPermissions:
        sendToAllUserSessions(
                BasicPrivateRoomPermissionsChangedEvent(properties->basicPrivateRoomPermissions()));
        break;
    case ServerPropertyType::ServerSslOptions:
        // Secrets never leave the server, not even to administrators.
        sendToAdministrators(ServerSslOptionsChangedEvent(
                properties->serverSslOptions().withSecrets(QString(), QString())));
        break;
    case ServerPropertyType::PushNotificationOptions:
        sendToAdministrators(PushNotificationOptionsChangedEvent(properties->pushNotificationOptions()));
        break;
    case ServerPropertyType::DirectoryServerOptions:
        // The directory server's administrator password is emptied before sending, like the SSL
        // secrets.
        sendToAdministrators(DirectoryServerOptionsChangedEvent(
                properties->directoryServerOptions().withAdminPassword(QString())));
        break;
    case ServerPropertyType::SmtpServerOptions:
        // The SMTP options are decoded from the changed property carried by the event, and their
        // password is emptied.
        sendToAdministrators(SmtpServerOptionsChangedEvent(
                event.serverProperty().toSmtpServerOptions().withPassword(QString())));
        break;
    // Any property type not listed above sends nothing.
    default:
        break;
    }
}

void ServerPropertyChangedEngineEventHandler::sendToAllUserSessions(const NetworkMessage &message)
{
    // A session without a connection adds nothing. A session with several connections is sent to
    // on its first one only.
    TcpConnectionFinder(m_server).ofAllUserSessions().sendToAll(message);
}

void ServerPropertyChangedEngineEventHandler::sendToAdministrators(const NetworkMessage &message)
{
    // Administrators without a session have no connections and are skipped. ofUsers sends once to
    // a connection even when it is found through more than one listed user.
    TcpConnectionFinder(m_server)
            .ofUsers(m_server->userLookup()->administratorUserIds())
            .sendToAll(message);
}

} // namespace halvex_server_core
