#pragma once

#include "TlsOptionsSource.h"

// The stored TLS options of a test, kept in memory.
class InMemoryTlsOptionsSource : public halvex_server_core::TlsOptionsSource
{
public:
    persistent_data_entities::ServerSslOptions serverSslOptions() const override
    {
        return m_serverSslOptions;
    }
    persistent_data_entities::SelfSignedSslCertificateOptions
    selfSignedSslCertificateOptions() const override
    {
        return m_selfSigned;
    }
    void setSelfSignedSslCertificateOptions(
            const persistent_data_entities::SelfSignedSslCertificateOptions &options) override
    {
        m_selfSigned = options;
        ++m_selfSignedWriteCount;
    }

    // As an administrator's change through the protocol would.
    void setServerSslOptions(const persistent_data_entities::ServerSslOptions &options)
    {
        m_serverSslOptions = options;
        emit serverSslOptionsChanged();
    }
    // Without counting a write, as a database that already holds them.
    void storeSelfSigned(const persistent_data_entities::SelfSignedSslCertificateOptions &options)
    {
        m_selfSigned = options;
    }
    int selfSignedWriteCount() const { return m_selfSignedWriteCount; }

private:
    persistent_data_entities::ServerSslOptions m_serverSslOptions;
    persistent_data_entities::SelfSignedSslCertificateOptions m_selfSigned;
    int m_selfSignedWriteCount = 0;
};
