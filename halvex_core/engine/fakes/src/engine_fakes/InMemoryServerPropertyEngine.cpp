/*
 * Stores server-wide settings as one ServerProperty per type, in a map keyed by the type's integer
 * value. Each typed getter reads its entry through property() and converts it to the setting's own
 * type. Each setter wraps its value with the matching fromX call and passes it to store(). store()
 * keeps the value and emits ServerPropertyChanged only when it differs from what was held. Reads
 * are not counted as lookups.
 */
#include "engine_fakes/InMemoryServerPropertyEngine.h"

#include "engine_fakes/InMemoryEngine.h"

#include "engine/ServerPropertyChangedEngineEvent.h"

using namespace persistent_data_entities;
using Type = persistent_data_entities::ServerPropertyType;

namespace engine_fakes {

InMemoryServerPropertyEngine::InMemoryServerPropertyEngine(InMemoryEngine *engine)
    : ServerPropertyEngine(engine)
    , m_engine(engine)
{
}

// A type that was never stored yields a default-constructed ServerProperty, and the getter
// converts that default.
ServerProperty InMemoryServerPropertyEngine::property(Type::Value type) const
{
    return m_properties.value(type);
}

void InMemoryServerPropertyEngine::store(const ServerProperty &property)
{
    // Before any set, the old value is the default property, and that is what the event reports as
    // the old value.
    const ServerProperty oldProperty = m_properties.value(property.type().toInt());
    // Setting a value equal to the held one, or equal to the default when nothing is held, changes
    // nothing and emits nothing. For example, calling setServerSslOptions with the same options
    // twice emits only once.
    if (oldProperty == property)
        return;
    // The key comes from the property's own type. A getter therefore finds what its setter stored
    // only when the fromX call produces a property of the type that getter reads.
    m_properties.insert(property.type().toInt(), property);
    // The event carries both the new and the previous property. It is emitted after the map is
    // updated, so a handler that reads back gets the new value.
    emit m_engine->engineEvent(engine::ServerPropertyChangedEngineEvent(property, oldProperty));
}

GlobalPermissions InMemoryServerPropertyEngine::basicGlobalPermissions()
{
    return property(Type::BasicGlobalPermissions).toBasicGlobalPermissions();
}

// Like every setter here, this goes through store(), so setting the current permissions again
// emits nothing.
void InMemoryServerPropertyEngine::setBasicGlobalPermissions(const GlobalPermissions &permissions)
{
    store(ServerProperty::fromBasicGlobalPermissions(permissions));
}

RoomPermissions InMemoryServerPropertyEngine::basicPublicRoomPermissions()
{
    return property(Type::BasicPublicRoomPermissions).toBasicPublicRoomPermissions();
}

void InMemoryServerPropertyEngine::setBasicPublicRoomPermissions(const RoomPermissions &permissions)
{
    store(ServerProperty::fromBasicPublicRoomPermissions(permissions));
}

RoomPermissions InMemoryServerPropertyEngine::basicPrivateRoomPermissions()
{
    return property(Type::BasicPrivateRoomPermissions).toBasicPrivateRoomPermissions();
}

void InMemoryServerPropertyEngine::setBasicPrivateRoomPermissions(
    const RoomPermissions &permissions)
{
    store(ServerProperty::fromBasicPrivateRoomPermissions(permissions));
}

WebApiAccessTokens InMemoryServerPropertyEngine::webApiAccessTokens()
{
    return property(Type::WebApiAccessTokens).toWebApiAccessTokens();
}

void InMemoryServerPropertyEngine::setWebApiAccessTokens(const WebApiAccessTokens &tokens)
{
    store(ServerProperty::fromWebApiAccessTokens(tokens));
}

ServerSslOptions InMemoryServerPropertyEngine::serverSslOptions()
{
    return property(Type::ServerSslOptions).toServerSslOptions();
}

void InMemoryServerPropertyEngine::setServerSslOptions(const ServerSslOptions &options)
{
    store(ServerProperty::fromServerSslOptions(options));
}

PushNotificationOptions InMemoryServerPropertyEngine::pushNotificationOptions()
{
    return property(Type::PushNotificationOptions).toPushNotificationOptions();
}

void InMemoryServerPropertyEngine::setPushNotificationOptions(
    const PushNotificationOptions &options)
{
    store(ServerProperty::fromPushNotificationOptions(options));
}

DirectoryServerOptions InMemoryServerPropertyEngine::directoryServerOptions()
{
    return property(Type::DirectoryServerOptions).toDirectoryServerOptions();
}

void InMemoryServerPropertyEngine::setDirectoryServerOptions(const DirectoryServerOptions &options)
{
    store(ServerProperty::fromDirectoryServerOptions(options));
}

SmtpServerOptions InMemoryServerPropertyEngine::smtpServerOptions()
{
    return property(Type::SmtpServerOptions).toSmtpServerOptions();
}

void InMemoryServerPropertyEngine::setSmtpServerOptions(const SmtpServerOptions &options)
{
    store(ServerProperty::fromSmtpServerOptions(options));
}

UserSelfRegistrationOptions InMemoryServerPropertyEngine::userSelfRegistrationOptions()
{
    return property(Type::UserSelfRegistrationOptions).toUserSelfRegistrationOptions();
}

void InMemoryServerPropertyEngine::setUserSelfRegistrationOptions(
    const UserSelfRegistrationOptions &options)
{
    store(ServerProperty::fromUserSelfRegistrationOptions(options));
}

QByteArray InMemoryServerPropertyEngine::serverId()
{
    return property(Type::HalvexServerId).toHalvexServerId();
}

void InMemoryServerPropertyEngine::setServerId(const QByteArray &serverId)
{
    store(ServerProperty::fromHalvexServerId(serverId));
}

SelfSignedSslCertificateOptions InMemoryServerPropertyEngine::selfSignedSslCertificateOptions()
{
    return property(Type::SelfSignedSslCertificateOptions).toSelfSignedSslCertificateOptions();
}

void InMemoryServerPropertyEngine::setSelfSignedSslCertificateOptions(
    const SelfSignedSslCertificateOptions &options)
{
    store(ServerProperty::fromSelfSignedSslCertificateOptions(options));
}

} // namespace engine_fakes
