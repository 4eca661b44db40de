#include "impl/handlers/LoginRequestHandler.h"

#include "impl/handlers/LoginViaDirectoryServerRoutine.h"
#include "impl/handlers/LoginViaLocalDatabaseRoutine.h"

#include "HalvexServer.h"
#include "UserSession.h"

#include "TcpConnection.h"
#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "messages/connection/UdpCryptKeyChangedEvent.h"

#include "server_properties/DirectoryServerOptions.h"
#include "users/User.h"

#include <QDebug>
#include <QTimer>

namespace network_message_processor_impl {

using namespace client_server_protocol;

void LoginRequestHandler::process()
{
    QTimer::singleShot(0, this, &LoginRequestHandler::start);
}

void LoginRequestHandler::start()
{
    tcp_connection::TcpConnection *connection = this->connection();
    if (connection && !connection->userSessionId().isEmpty()) {
        qWarning() << "A second login on a connection already logged in is refused.";
        finalize(new LoginResponse(request().requestId(),
                                   ResponseError(QStringLiteral("This connection is already logged in.")),
                                   LoginResponseStatus(LoginResponseStatus::UnknownError), QByteArray(),
                                   qint64(-1), server()->settings().isCloudModeEnabled()));
        return;
    }
    const persistent_data_entities::User user
            = engine()->userEngine()->findUserByUserName(request().userName());
    const bool isDirectoryEnabled
            = engine()->serverPropertyEngine()->directoryServerOptions().isDirectoryServerEnabled();
    if (isDirectoryEnabled && (user.isNull() || user.properties().isUserFromDirectoryServer())) {
        auto *routine = new LoginViaDirectoryServerRoutine(request(), server());
        connect(routine, &LoginRoutine::done, this, &LoginRequestHandler::complete);
        routine->start();
        return;
    }
    auto *routine = new LoginViaLocalDatabaseRoutine(request(), server());
    connect(routine, &LoginRoutine::done, this, &LoginRequestHandler::complete);
    routine->startAndDeleteLater();
}

void LoginRequestHandler::complete(const LoginResponse &loginResponse,
                                   halvex_server_core::UserSession *userSessionOrNullptr)
{
    finalize(new LoginResponse(loginResponse));
    tcp_connection::TcpConnection *connection = this->connection();
    if (!connection || !userSessionOrNullptr)
        return;
    connection->setUserSessionId(userSessionOrNullptr->userSessionId());
    if (!userSessionOrNullptr->udpCryptKey().isEmpty())
        connection->sendToClient(UdpCryptKeyChangedEvent(userSessionOrNullptr->udpCryptKey()));
}

} // namespace network_message_processor_impl
