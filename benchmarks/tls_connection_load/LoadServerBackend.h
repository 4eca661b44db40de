/*
 * Answers the server core's TLS-option and user queries for the load program. Server SSL options
 * come back empty, and every user lookup finds no one. The self-signed certificate options are
 * kept in one in-memory field: the setter overwrites it and the getter returns it.
 */
#pragma once

#include "TlsOptionsSource.h"
#include "UserLookup.h"

// The server's view of a database that has no users and keeps its
// self-signed certificate in memory.
class LoadServerBackend : public halvex_server_core::TlsOptionsSource,
                          public halvex_server_core::UserLookup
{
public:
    // Default-constructed options on every call.
    persistent_data_entities::ServerSslOptions serverSslOptions() const override { return {}; }
    persistent_data_entities::SelfSignedSslCertificateOptions
    selfSignedSslCertificateOptions() const override
    {
        return m_selfSigned;
    }
    void setSelfSignedSslCertificateOptions(
            const persistent_data_entities::SelfSignedSslCertificateOptions &options) override
    {
        m_selfSigned = options;
    }

    // Whatever id is passed, each lookup answers empty or false.
    QList<qint64> userIdsByRoomId(qint64) const override { return {}; }
    QList<qint64> userIdsByMutualRooms(qint64) const override { return {}; }
    QList<qint64> administratorUserIds() const override { return {}; }
    bool isAdministrator(qint64) const override { return false; }
    QString userName(qint64) const override { return {}; }

private:
    persistent_data_entities::SelfSignedSslCertificateOptions m_selfSigned;
};
