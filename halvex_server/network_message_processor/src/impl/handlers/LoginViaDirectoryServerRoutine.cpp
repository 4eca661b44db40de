#include "impl/handlers/LoginViaDirectoryServerRoutine.h"

#include "HalvexServer.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyChangedEngineEvent.h"

#include <QDebug>
#include <QTimer>

namespace network_message_processor_impl {


LoginViaDirectoryServerRoutine::LoginViaDirectoryServerRoutine(
        const client_server_protocol::LoginRequest &loginRequest,
        halvex_server_core::HalvexServer *server)
    : LoginRoutine(loginRequest, server)
{
    connect(server->engine(), &engine::Engine::engineEvent, this,
            &LoginViaDirectoryServerRoutine::onEngineEvent);
}

void LoginViaDirectoryServerRoutine::start()
{
    QTimer::singleShot(0, this, [this] {
        qCritical() << "No directory server client; the login of" << loginRequest().userName()
                    << "cannot be checked.";
        finish(LoginResponseStatus::DirectoryServerUnavailableError);
    });
}

// New directory options while the login waits: the login is no longer about
// the directory the options name.
void LoginViaDirectoryServerRoutine::onEngineEvent(const engine::EngineEvent &event)
{
    if (event.type() != engine::EngineEventType::ServerPropertyChanged)
        return;
    const auto &changed = static_cast<const engine::ServerPropertyChangedEngineEvent &>(event);
    if (changed.serverProperty().type() == persistent_data_entities::ServerPropertyType::DirectoryServerOptions)
        finish(LoginResponseStatus::DirectoryServerUnavailableError);
}

void LoginViaDirectoryServerRoutine::finish(LoginResponseStatus status)
{
    if (m_isFinished)
        return;
    m_isFinished = true;
    emit done(failure(status), nullptr);
    deleteLater();
}

} // namespace network_message_processor_impl
