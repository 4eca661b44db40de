/*
 * Adapts the engine's stored server properties to the TLS options source interface. Reads and the
 * write of the self-signed certificate options go straight to the server property engine. Engine
 * events are filtered so that only a change to the stored server SSL options is passed on, as
 * serverSslOptionsChanged.
 */
#include "impl/EngineTlsOptionsSource.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyChangedEngineEvent.h"
#include "engine/ServerPropertyEngine.h"

namespace halvex_server_core_impl {

using persistent_data_entities::ServerPropertyType;

EngineTlsOptionsSource::EngineTlsOptionsSource(engine::Engine *engine)
    : m_engine(engine)
{
    connect(engine, &engine::Engine::engineEvent, this, &EngineTlsOptionsSource::onEngineEvent);
}

persistent_data_entities::ServerSslOptions EngineTlsOptionsSource::serverSslOptions() const
{
    return m_engine->serverPropertyEngine()->serverSslOptions();
}

persistent_data_entities::SelfSignedSslCertificateOptions
EngineTlsOptionsSource::selfSignedSslCertificateOptions() const
{
    return m_engine->serverPropertyEngine()->selfSignedSslCertificateOptions();
}

void EngineTlsOptionsSource::setSelfSignedSslCertificateOptions(
        const persistent_data_entities::SelfSignedSslCertificateOptions &options)
{
    m_engine->serverPropertyEngine()->setSelfSignedSslCertificateOptions(options);
}

void EngineTlsOptionsSource::onEngineEvent(const engine::EngineEvent &event)
{
    if (event.type() != engine::EngineEventType::ServerPropertyChanged)
        return;
    // The cast holds only because the check above lets through just ServerPropertyChanged events,
    // which are of this class.
    const auto &changed = static_cast<const engine::ServerPropertyChangedEngineEvent &>(event);
    // A change to any other property, including the self-signed certificate options, emits
    // nothing.
    if (changed.serverProperty().type() == ServerPropertyType::ServerSslOptions)
        emit serverSslOptionsChanged();
}

} // namespace halvex_server_core_impl

#include "moc_EngineTlsOptionsSource.cpp"
