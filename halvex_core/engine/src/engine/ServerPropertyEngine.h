#pragma once

#include "server_properties/ServerProperty.h"

#include <QByteArray>
#include <QObject>

namespace engine {

// Typed access to the server's settings. A getter gives the setting's default
// when nothing is stored; a setter writes only a real change and announces it
// as ServerPropertyChanged.
class ServerPropertyEngine : public QObject
{
public:
    explicit ServerPropertyEngine(QObject *parent)
        : QObject(parent)
    {
    }

    virtual persistent_data_entities::GlobalPermissions basicGlobalPermissions() = 0;
    virtual void
    setBasicGlobalPermissions(const persistent_data_entities::GlobalPermissions &permissions)
        = 0;
    virtual persistent_data_entities::RoomPermissions basicPublicRoomPermissions() = 0;
    virtual void
    setBasicPublicRoomPermissions(const persistent_data_entities::RoomPermissions &permissions)
        = 0;
    virtual persistent_data_entities::RoomPermissions basicPrivateRoomPermissions() = 0;
    virtual void
    setBasicPrivateRoomPermissions(const persistent_data_entities::RoomPermissions &permissions)
        = 0;
    virtual persistent_data_entities::WebApiAccessTokens webApiAccessTokens() = 0;
    virtual void setWebApiAccessTokens(const persistent_data_entities::WebApiAccessTokens &tokens)
        = 0;
    virtual persistent_data_entities::ServerSslOptions serverSslOptions() = 0;
    virtual void setServerSslOptions(const persistent_data_entities::ServerSslOptions &options) = 0;
    virtual persistent_data_entities::PushNotificationOptions pushNotificationOptions() = 0;
    virtual void
    setPushNotificationOptions(const persistent_data_entities::PushNotificationOptions &options)
        = 0;
    virtual persistent_data_entities::DirectoryServerOptions directoryServerOptions() = 0;
    virtual void
    setDirectoryServerOptions(const persistent_data_entities::DirectoryServerOptions &options)
        = 0;
    virtual persistent_data_entities::SmtpServerOptions smtpServerOptions() = 0;
    virtual void setSmtpServerOptions(const persistent_data_entities::SmtpServerOptions &options)
        = 0;
    virtual persistent_data_entities::UserSelfRegistrationOptions userSelfRegistrationOptions() = 0;
    virtual void setUserSelfRegistrationOptions(
        const persistent_data_entities::UserSelfRegistrationOptions &options)
        = 0;
    // 16 random bytes made and stored on the first read of an empty database.
    virtual QByteArray serverId() = 0;
    // An empty id makes the next serverId() make a new one.
    virtual void setServerId(const QByteArray &serverId) = 0;
    virtual persistent_data_entities::SelfSignedSslCertificateOptions
    selfSignedSslCertificateOptions()
        = 0;
    virtual void setSelfSignedSslCertificateOptions(
        const persistent_data_entities::SelfSignedSslCertificateOptions &options)
        = 0;
};

} // namespace engine
