/*
 * Declares the server-property store that InMemoryEngine creates. Each public getter and setter
 * pair maps onto one property type. All pairs share the private property() and store() helpers, so
 * reading, comparing and announcing happen in one place, and the map below is the only state.
 */
#pragma once

#include "engine/ServerPropertyEngine.h"

#include <QMap>

namespace engine_fakes {

class InMemoryEngine;

// Server properties by type. The three basic permission sets read as the
// real engine reads them (nothing stored: all granted) and their setters
// announce ServerPropertyChanged on a real change; the other settings are
// kept and announced the same way.
class InMemoryServerPropertyEngine : public engine::ServerPropertyEngine
{
public:
    explicit InMemoryServerPropertyEngine(InMemoryEngine *engine);

    persistent_data_entities::GlobalPermissions basicGlobalPermissions() override;
    void setBasicGlobalPermissions(
        const persistent_data_entities::GlobalPermissions &permissions) override;
    persistent_data_entities::RoomPermissions basicPublicRoomPermissions() override;
    void setBasicPublicRoomPermissions(
        const persistent_data_entities::RoomPermissions &permissions) override;
    persistent_data_entities::RoomPermissions basicPrivateRoomPermissions() override;
    void setBasicPrivateRoomPermissions(
        const persistent_data_entities::RoomPermissions &permissions) override;
    persistent_data_entities::WebApiAccessTokens webApiAccessTokens() override;
    void setWebApiAccessTokens(const persistent_data_entities::WebApiAccessTokens &tokens) override;
    persistent_data_entities::ServerSslOptions serverSslOptions() override;
    void setServerSslOptions(const persistent_data_entities::ServerSslOptions &options) override;
    persistent_data_entities::PushNotificationOptions pushNotificationOptions() override;
    void setPushNotificationOptions(
        const persistent_data_entities::PushNotificationOptions &options) override;
    persistent_data_entities::DirectoryServerOptions directoryServerOptions() override;
    void setDirectoryServerOptions(
        const persistent_data_entities::DirectoryServerOptions &options) override;
    persistent_data_entities::SmtpServerOptions smtpServerOptions() override;
    void setSmtpServerOptions(const persistent_data_entities::SmtpServerOptions &options) override;
    persistent_data_entities::UserSelfRegistrationOptions userSelfRegistrationOptions() override;
    void setUserSelfRegistrationOptions(
        const persistent_data_entities::UserSelfRegistrationOptions &options) override;
    // Returns the raw bytes as stored; an id that was never set reads back as whatever the default
    // property converts to.
    QByteArray serverId() override;
    void setServerId(const QByteArray &serverId) override;
    persistent_data_entities::SelfSignedSslCertificateOptions
    selfSignedSslCertificateOptions() override;
    void setSelfSignedSslCertificateOptions(
        const persistent_data_entities::SelfSignedSslCertificateOptions &options) override;

private:
    // Looks up the entry for one type without side effects; the enum value serves as the int key.
    persistent_data_entities::ServerProperty
    property(persistent_data_entities::ServerPropertyType::Value type) const;
    // Compares the property with the held entry, replaces the entry if they differ and then emits
    // one engine event carrying the new and old values.
    void store(const persistent_data_entities::ServerProperty &property);

    // Owning engine, used only to emit engineEvent.
    InMemoryEngine *m_engine;
    // Keyed by ServerPropertyType's integer value, so there is one entry per type and a later set
    // overwrites it.
    QMap<int, persistent_data_entities::ServerProperty> m_properties;
};

} // namespace engine_fakes
