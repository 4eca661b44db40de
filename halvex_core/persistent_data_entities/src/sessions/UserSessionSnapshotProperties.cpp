/*
 * Stores the session's client properties as a keyed argument map. Reading and writing both walk
 * one table of key numbers and member pointers, so the two cannot disagree on a field's key.
 */
#include "sessions/UserSessionSnapshotProperties.h"

#include "record_conventions/ArgMapFields.h"

namespace persistent_data_entities {

namespace {

// Writes the bytes under the key as they are; a missing key reads as an empty array.
struct RawBytesKey
{
    void write(ArgMap &map, qint16 key, const QByteArray &value) const
    {
        map.insertByteArray(key, value);
    }
    QByteArray read(const ArgMap &map, qint16 key) const { return map.byteArrayValue(key, {}); }
};

} // namespace

// Declared inside the class so its member pointers may name private fields. The key numbers are
// part of the stored form, so renumbering one makes blobs already written read wrongly.
struct UserSessionSnapshotProperties::BlobKeys
{
    using P = UserSessionSnapshotProperties;
    static constexpr std::tuple fields {
        ArgMapField {1, &P::m_clientType, Int8EnumerationKey<ClientType> {}},
        ArgMapField {2, &P::m_clientDeviceToken, StringKey {}},
        ArgMapField {3, &P::m_voIPDeviceToken, StringKey {}},
        ArgMapField {4, &P::m_pushNotificationEncryptionKey, RawBytesKey {}},
        ArgMapField {5, &P::m_isClientSignedByProductionCertificate, BoolKey {false}},
    };
};

UserSessionSnapshotProperties::UserSessionSnapshotProperties(
    ClientType clientType, const QString &clientDeviceToken, const QString &voIPDeviceToken,
    const QByteArray &pushNotificationEncryptionKey, bool isClientSignedByProductionCertificate)
    : m_clientType(clientType)
    , m_clientDeviceToken(clientDeviceToken)
    , m_voIPDeviceToken(voIPDeviceToken)
    , m_pushNotificationEncryptionKey(pushNotificationEncryptionKey)
    , m_isClientSignedByProductionCertificate(isClientSignedByProductionCertificate)
{
}

UserSessionSnapshotProperties UserSessionSnapshotProperties::fromByteArray(const QByteArray &bytes)
{
    return readArgMapFields<UserSessionSnapshotProperties>(bytes, BlobKeys::fields);
}

QByteArray UserSessionSnapshotProperties::toByteArray() const
{
    return writeArgMapFields(*this, BlobKeys::fields);
}

} // namespace persistent_data_entities
