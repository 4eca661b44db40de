/*
 * Answers the TLS option queries from the engine's server properties and writes the self-signed
 * certificate options back there. It listens to engine events and emits serverSslOptionsChanged
 * only for a ServerPropertyChanged event whose property type is ServerSslOptions. Changes to any
 * other property, including the self-signed certificate options, emit nothing.
 */
#include "EngineTlsOptionsSource.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyChangedEngineEvent.h"
#include "engine/ServerPropertyEngine.h"

namespace halvex_server_core {

using persistent_data_entities::SelfSignedSslCertificateOptions;
using persistent_data_entities::ServerPropertyType;
using persistent_data_entities::ServerSslOptions;

EngineTlsOptionsSource::EngineTlsOptionsSource(engine::Engine *engine, QObject *parent)
    : TlsOptionsSource(parent)
    , m_engine(engine)
{
    connect(m_engine, &engine::Engine::engineEvent, this, &EngineTlsOptionsSource::onEngineEvent);
}

ServerSslOptions EngineTlsOptionsSource::serverSslOptions() const
{
    return m_engine->serverPropertyEngine()->serverSslOptions();
}

SelfSignedSslCertificateOptions EngineTlsOptionsSource::selfSignedSslCertificateOptions() const
{
    return m_engine->serverPropertyEngine()->selfSignedSslCertificateOptions();
}

void EngineTlsOptionsSource::setSelfSignedSslCertificateOptions(
        const SelfSignedSslCertificateOptions &options)
{
    m_engine->serverPropertyEngine()->setSelfSignedSslCertificateOptions(options);
}

void EngineTlsOptionsSource::onEngineEvent(const engine::EngineEvent &event)
{
    if (event.type() != engine::EngineEventType::ServerPropertyChanged)
        return;
    // The type check above makes this static cast valid.
    const auto &changed = static_cast<const engine::ServerPropertyChangedEngineEvent &>(event);
    if (changed.serverProperty().type() == ServerPropertyType::ServerSslOptions)
        emit serverSslOptionsChanged();
}

} // namespace halvex_server_core
