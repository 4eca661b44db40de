/*
 * Declares the storage-backed ServerPropertyEngine: a getter and setter pair for each server
 * setting, a public setServerProperty that all setters share, and private helpers that read one
 * stored property by type. The engine keeps only the storage pointer and the AtomicOperations
 * object. Every read goes to storage, and every change is announced through AtomicOperations.
 */
#pragma once

#include "engine/ServerPropertyEngine.h"

namespace storage {
class Storage;
}

namespace engine {
class Engine;
class EngineEvent;
} // namespace engine

namespace engine_impl {

class AtomicOperations;

class ServerPropertyEngineImpl : public engine::ServerPropertyEngine
{
    Q_OBJECT

public:
    // The engine becomes the parent.
    ServerPropertyEngineImpl(storage::Storage *storage, engine::Engine *engine);

    // The permission and token getters return whatever the to... conversion makes of the stored
    // property, including the null one.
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
    // The options getters return the type's defaults when no property of that type is stored.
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
    // Generates, stores and announces a random id on the first read that finds none.
    QByteArray serverId() override;
    void setServerId(const QByteArray &serverId) override;
    persistent_data_entities::SelfSignedSslCertificateOptions
    selfSignedSslCertificateOptions() override;
    void setSelfSignedSslCertificateOptions(
        const persistent_data_entities::SelfSignedSslCertificateOptions &options) override;

    // Writes the property unless it equals the stored one, and announces it.
    void setServerProperty(const persistent_data_entities::ServerProperty &property);

signals:
    void engineEvent(const engine::EngineEvent &event);

private:
    // Returns the null property when no row of the type is stored.
    persistent_data_entities::ServerProperty
    storedProperty(persistent_data_entities::ServerPropertyType::Value type);
    // The stored value, or the setting's value when nothing is stored.
    template<typename Value>
    Value storedOr(persistent_data_entities::ServerPropertyType::Value type,
                   Value (persistent_data_entities::ServerProperty::*view)() const,
                   const Value &absentValue);

    // Read through its serverPropertyDao on every call; this object caches nothing.
    storage::Storage *m_storage;
    // Receives each change event, with this engine passed as the sender.
    AtomicOperations *m_atomicOperations;
};

} // namespace engine_impl
