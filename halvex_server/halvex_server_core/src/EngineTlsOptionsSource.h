#pragma once

#include "TlsOptionsSource.h"

namespace engine {
class Engine;
class EngineEvent;
}

namespace halvex_server_core {

// The TLS options kept among the server properties of the engine; a stored
// change of the administrator's options is announced as it happens.
class EngineTlsOptionsSource : public TlsOptionsSource
{
    Q_OBJECT

public:
    // The engine is not owned and must outlive the source.
    EngineTlsOptionsSource(engine::Engine *engine, QObject *parent);

    persistent_data_entities::ServerSslOptions serverSslOptions() const override;
    persistent_data_entities::SelfSignedSslCertificateOptions
    selfSignedSslCertificateOptions() const override;
    void setSelfSignedSslCertificateOptions(
            const persistent_data_entities::SelfSignedSslCertificateOptions &options) override;

private slots:
    void onEngineEvent(const engine::EngineEvent &event);

private:
    engine::Engine *m_engine;
};

} // namespace halvex_server_core
