/*
 * Carries a session's client type, its two device tokens, the push encryption key and the
 * certificate flag, and serializes them through a field table in the source. It has no null flag:
 * the default value is just every field at its default.
 */
#pragma once

#include "enumerations/ClientType.h"

#include <QByteArray>
#include <QString>

namespace persistent_data_entities {

// The client data of a session that must survive a server restart.
class UserSessionSnapshotProperties
{
public:
    UserSessionSnapshotProperties() = default;
    UserSessionSnapshotProperties(ClientType clientType, const QString &clientDeviceToken,
                                  const QString &voIPDeviceToken,
                                  const QByteArray &pushNotificationEncryptionKey,
                                  bool isClientSignedByProductionCertificate);

    ClientType clientType() const { return m_clientType; }
    const QString &clientDeviceToken() const { return m_clientDeviceToken; }
    const QString &voIPDeviceToken() const { return m_voIPDeviceToken; }
    const QByteArray &pushNotificationEncryptionKey() const
    {
        return m_pushNotificationEncryptionKey;
    }
    bool isClientSignedByProductionCertificate() const
    {
        return m_isClientSignedByProductionCertificate;
    }

    // Compares all five fields, the key bytes included.
    bool operator==(const UserSessionSnapshotProperties &other) const = default;

    static UserSessionSnapshotProperties fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

private:
    // Only declared here, so the key table stays out of the header.
    struct BlobKeys;

    ClientType m_clientType = ClientType::Unknown;
    QString m_clientDeviceToken;
    QString m_voIPDeviceToken;
    QByteArray m_pushNotificationEncryptionKey;
    bool m_isClientSignedByProductionCertificate = false;
};

} // namespace persistent_data_entities
