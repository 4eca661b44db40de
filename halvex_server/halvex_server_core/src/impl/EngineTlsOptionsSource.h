#pragma once

#include "TlsOptionsSource.h"

namespace engine {
class Engine;
class EngineEvent;
} // namespace engine

namespace halvex_server_core_impl {

// The TLS options as the server properties of the database hold them.
class EngineTlsOptionsSource : public halvex_server_core::TlsOptionsSource
{
    Q_OBJECT

public:
    // The engine must outlive the source.
    explicit EngineTlsOptionsSource(engine::Engine *engine);

    persistent_data_entities::ServerSslOptions serverSslOptions() const override;
    persistent_data_entities::SelfSignedSslCertificateOptions
    selfSignedSslCertificateOptions() const override;
    void setSelfSignedSslCertificateOptions(
            const persistent_data_entities::SelfSignedSslCertificateOptions &options) override;

private:
    void onEngineEvent(const engine::EngineEvent &event);

    engine::Engine *m_engine;
};

} // namespace halvex_server_core_impl
