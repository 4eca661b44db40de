#pragma once

#include "prime/HostPort.h"
#include "server_properties/DirectoryFieldMapping.h"

#include <QByteArray>
#include <QString>

namespace persistent_data_entities {

// The directory (LDAP) server that users are imported from and checked
// against.
class DirectoryServerOptions
{
public:
    DirectoryServerOptions() = default;
    DirectoryServerOptions(bool isDirectoryServerEnabled, const HostPort &hostPort,
                           bool isSslEnabled, const QString &adminDn, const QString &adminPassword,
                           const QString &baseDnForUserAuth, const QString &attrNameForUserAuth,
                           bool isUserSyncEnabled, qint64 userSyncIntervalInMillis,
                           const DirectoryFieldMapping &fieldMapping);

    // Off, but preset to TLS on port 636 with hourly synchronisation.
    static const DirectoryServerOptions &defaultOptions();

    bool isNull() const { return m_isNull; }
    bool isDirectoryServerEnabled() const { return m_isDirectoryServerEnabled; }
    const HostPort &hostPort() const { return m_hostPort; }
    bool isSslEnabled() const { return m_isSslEnabled; }
    const QString &adminDn() const { return m_adminDn; }
    const QString &adminPassword() const { return m_adminPassword; }
    const QString &baseDnForUserAuth() const { return m_baseDnForUserAuth; }
    const QString &attrNameForUserAuth() const { return m_attrNameForUserAuth; }
    bool isUserSyncEnabled() const { return m_isUserSyncEnabled; }
    qint64 userSyncIntervalInMillis() const { return m_userSyncIntervalInMillis; }
    const DirectoryFieldMapping &fieldMapping() const { return m_fieldMapping; }

    // The same options with this administrator password: an empty one for
    // what leaves the server, the stored one for a write that keeps it.
    DirectoryServerOptions withAdminPassword(const QString &adminPassword) const;

    bool operator==(const DirectoryServerOptions &other) const = default;

    // The null record is the empty blob and back.
    static DirectoryServerOptions fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    // The administrator's password appears only as its length.
    QString toString() const;

private:
    struct BlobEntries;

    bool m_isNull = true;
    bool m_isDirectoryServerEnabled = false;
    HostPort m_hostPort;
    bool m_isSslEnabled = false;
    QString m_adminDn;
    QString m_adminPassword;
    QString m_baseDnForUserAuth;
    QString m_attrNameForUserAuth;
    bool m_isUserSyncEnabled = false;
    qint64 m_userSyncIntervalInMillis = 0;
    DirectoryFieldMapping m_fieldMapping;
};

} // namespace persistent_data_entities
