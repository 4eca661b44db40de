/*
 * Acts on each message the executor decodes. It is parented to the executor, subscribes to the
 * executor's incomingMessage signal in its constructor, and dispatches on the message type. Error
 * events are logged and ping responses ignored. Initial-info requests are answered with the
 * process id, working directory and listening address, and admin account commands are applied to
 * the engine's user store.
 */
#include "NetworkMessageProcessor.h"

#include "HalvexServerControlExecutorImpl.h"

#include "halvex_server_control_protocol/ControlMessages.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"
#include "users/User.h"
#include "users/UserPassword.h"

#include "prime/Clock.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

namespace halvex_server_control_executor_impl {

using namespace halvex_server_control_protocol;
using persistent_data_entities::User;
using persistent_data_entities::UserPassword;
using persistent_data_entities::UserProperties;
using persistent_data_entities::UserStatus;

NetworkMessageProcessor::NetworkMessageProcessor(HalvexServerControlExecutorImpl *executor)
    : QObject(executor)
    , m_executor(executor)
{
    connect(executor, &HalvexServerControlExecutorImpl::incomingMessage, this,
            &NetworkMessageProcessor::process);
}

void NetworkMessageProcessor::process(const NetworkMessage &message)
{
    // The static_casts below hold because decoding builds the concrete class that matches each
    // type.
    switch (message.type().value()) {
    case NetworkMessageType::ServerErrorEvent:
        qWarning().noquote() << static_cast<const ServerErrorEvent &>(message).explanation();
        break;
    case NetworkMessageType::PingResponse:
        break;
    case NetworkMessageType::ServerInitialInfoRequest:
        answerServerInitialInfoRequest(message);
        break;
    case NetworkMessageType::CreateOrUpdateAdminAccountCommand:
        createOrUpdateAdminAccount(message);
        break;
    default:
        // Types the server only sends, such as PingRequest and ServerInitialInfoResponse, land
        // here too.
        qCritical().noquote().nospace() << "Unexpected NetworkMessageType: " << message.type().toInt();
        break;
    }
}

void NetworkMessageProcessor::answerServerInitialInfoRequest(const NetworkMessage &message)
{
    const HostPort &listening = m_executor->listeningHostPort();
    // Echoes the request id so the host can pair the answer with its request.
    m_executor->sendToServer(ServerInitialInfoResponse(
            static_cast<const ServerInitialInfoRequest &>(message).requestId(),
            QCoreApplication::applicationPid(), QDir::currentPath(), listening.host(),
            listening.port()));
}

void NetworkMessageProcessor::createOrUpdateAdminAccount(const NetworkMessage &message)
{
    const auto &command = static_cast<const CreateOrUpdateAdminAccountCommand &>(message);
    engine::UserEngine *users = m_executor->engine()->userEngine();
    const User stored = users->findUserByUserName(command.userName());
    // A new account gets the next user id, the password stored from the received hash, Active
    // status, the admin flag and the nickname Administrator, with the local clock as both creation
    // and modification time.
    if (stored.isNull()) {
        UserProperties properties;
        properties.setNickname(QStringLiteral("Administrator"));
        const qint64 now = Clock::current().utcMillis();
        users->createUser(User(users->nextUserId(), command.userName(),
                               UserPassword::storedFormOfSha1(command.passwordHash()),
                               UserStatus::Active, true, properties, now, now));
        qInfo().noquote() << "Admin account created: User name: " << command.userName();
        return;
    }
    // Only a strictly newer command wins: with a stored time of 1000, a command stamped 1000 is
    // ignored and one stamped 1001 updates the account.
    if (stored.lastModifiedUtcMillis() >= command.lastModifiedUtcMillis())
        return;
    // Keeps id, name, status, admin flag, properties and creation time; only the password and the
    // modification time, taken from the command, change.
    users->updateUser(User(stored.userId(), stored.userName(),
                           UserPassword::storedFormOfSha1(command.passwordHash()),
                           stored.status(), stored.isAdmin(), stored.properties(),
                           stored.createdUtcMillis(), command.lastModifiedUtcMillis()));
}

} // namespace halvex_server_control_executor_impl

#include "moc_NetworkMessageProcessor.cpp"
