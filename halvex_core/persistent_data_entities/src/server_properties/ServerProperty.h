#pragma once

#include "enumerations/ServerPropertyType.h"
#include "permissions/GlobalPermissions.h"
#include "permissions/RoomPermissions.h"
#include "server_properties/DirectoryServerOptions.h"
#include "server_properties/PushNotificationOptions.h"
#include "server_properties/SelfSignedSslCertificateOptions.h"
#include "server_properties/ServerSslOptions.h"
#include "server_properties/SmtpServerOptions.h"
#include "server_properties/UserSelfRegistrationOptions.h"
#include "server_properties/WebApiAccessTokens.h"

#include <QByteArray>
#include <QString>

namespace persistent_data_entities {

// One server-wide setting as the database keeps it: a type and the blob of
// the typed value. The views give the typed value back; a view of another
// type gives that value's empty or null form.
class ServerProperty
{
public:
    ServerProperty() = default;

    bool isNull() const { return m_isNull; }
    ServerPropertyType type() const { return m_type; }
    const QByteArray &data() const { return m_data; }

    bool operator==(const ServerProperty &other) const = default;

    // Reads the bytes as the type's value and writes them again, so that a
    // property always holds a well-formed blob; unreadable bytes become the
    // blob of what the value's reader gives for them.
    static ServerProperty fromTypeAndData(const ServerPropertyType &type, const QByteArray &data);

    static ServerProperty fromBasicGlobalPermissions(const GlobalPermissions &permissions);
    static ServerProperty fromWebApiAccessTokens(const WebApiAccessTokens &tokens);
    static ServerProperty fromBasicPublicRoomPermissions(const RoomPermissions &permissions);
    static ServerProperty fromBasicPrivateRoomPermissions(const RoomPermissions &permissions);
    static ServerProperty fromServerSslOptions(const ServerSslOptions &options);
    static ServerProperty fromPushNotificationOptions(const PushNotificationOptions &options);
    static ServerProperty fromDirectoryServerOptions(const DirectoryServerOptions &options);
    static ServerProperty fromSmtpServerOptions(const SmtpServerOptions &options);
    static ServerProperty fromUserSelfRegistrationOptions(
            const UserSelfRegistrationOptions &options);
    static ServerProperty fromHalvexServerId(const QByteArray &serverId);
    static ServerProperty fromSelfSignedSslCertificateOptions(
            const SelfSignedSslCertificateOptions &options);

    // The effective base permissions: the stored values laid over all
    // granted, so nothing is left Inherited.
    GlobalPermissions toBasicGlobalPermissions() const;
    RoomPermissions toBasicPublicRoomPermissions() const;
    RoomPermissions toBasicPrivateRoomPermissions() const;

    WebApiAccessTokens toWebApiAccessTokens() const;
    ServerSslOptions toServerSslOptions() const;
    PushNotificationOptions toPushNotificationOptions() const;
    DirectoryServerOptions toDirectoryServerOptions() const;
    SmtpServerOptions toSmtpServerOptions() const;
    UserSelfRegistrationOptions toUserSelfRegistrationOptions() const;
    QByteArray toHalvexServerId() const;
    SelfSignedSslCertificateOptions toSelfSignedSslCertificateOptions() const;

    QString toString() const;

private:
    ServerProperty(const ServerPropertyType &type, const QByteArray &data);

    template<typename Value>
    Value valueOfType(ServerPropertyType::Value type) const
    {
        return m_type == type ? Value::fromByteArray(m_data) : Value();
    }
    RoomPermissions basicRoomPermissionsOfType(ServerPropertyType::Value type) const;

    bool m_isNull = true;
    ServerPropertyType m_type = ServerPropertyType::Undefined;
    QByteArray m_data;
};

} // namespace persistent_data_entities
