/*
 * Stores server-wide settings, one ServerProperty per ServerPropertyType, and offers typed getters
 * and setters over them. Each setter builds a property with the matching ServerProperty::from...
 * factory and hands it to setServerProperty. That method reads the stored row, skips the write
 * when nothing changed, inserts or updates, and then announces a ServerPropertyChangedEngineEvent
 * with the new and the old property. Getters read the row through storedProperty; the options
 * getters use storedOr to fall back to a default when no row exists, while the permission and
 * token getters convert the null property directly. serverId creates and stores a random id on its
 * first read.
 */
#include "engine_impl/ServerPropertyEngineImpl.h"

#include "engine_impl/AtomicOperations.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyChangedEngineEvent.h"

#include "misc/RandomUtil.h"
#include "storage/ServerPropertyDao.h"
#include "storage/Storage.h"

using namespace persistent_data_entities;
using Type = persistent_data_entities::ServerPropertyType;

namespace engine_impl {

namespace {

// Byte length of the server id that serverId generates when none is stored.
constexpr int serverIdSize = 16;

} // namespace

// Keeps only the storage and the AtomicOperations object from AtomicOperations::instance, through
// which every change is announced; nothing is cached, so each getter reads storage anew.
ServerPropertyEngineImpl::ServerPropertyEngineImpl(storage::Storage *storage,
                                                   engine::Engine *engine)
    : ServerPropertyEngine(engine)
    , m_storage(storage)
    , m_atomicOperations(AtomicOperations::instance(engine, storage))
{
}

// Returns the null property when no row of that type is stored; callers test isNull or let the
// to... conversion handle it.
ServerProperty ServerPropertyEngineImpl::storedProperty(ServerPropertyType::Value type)
{
    return m_storage->serverPropertyDao()->findServerPropertyByServerPropertyType(type);
}

// view is a const member of ServerProperty, such as &ServerProperty::toSmtpServerOptions, and is
// applied only to a stored row. Example: with no SmtpServerOptions row, smtpServerOptions gets
// SmtpServerOptions::defaultOptions() back without the view being called.
template<typename Value>
Value ServerPropertyEngineImpl::storedOr(ServerPropertyType::Value type,
                                         Value (ServerProperty::*view)() const,
                                         const Value &absentValue)
{
    const ServerProperty property = storedProperty(type);
    return property.isNull() ? absentValue : (property.*view)();
}

// Writing an equal property is a no-op with no event, so repeated sets do not reach listeners. The
// first write of a type finds a null old property, takes the insert path and announces that null
// property as the old value.
void ServerPropertyEngineImpl::setServerProperty(const ServerProperty &property)
{
    storage::ServerPropertyDao *dao = m_storage->serverPropertyDao();
    const ServerProperty old = dao->findServerPropertyByServerPropertyType(property.type());
    if (old == property)
        return;
    if (old.isNull())
        dao->insertServerProperty(property);
    else
        dao->updateServerProperty(property);
    // Announced only after the write, with the stored property as the old value.
    m_atomicOperations->announce(this, engine::ServerPropertyChangedEngineEvent(property, old));
}

// The permission and token views lay a missing property over their own base,
// so they read the null property as well.

GlobalPermissions ServerPropertyEngineImpl::basicGlobalPermissions()
{
    return storedProperty(Type::BasicGlobalPermissions).toBasicGlobalPermissions();
}

void ServerPropertyEngineImpl::setBasicGlobalPermissions(const GlobalPermissions &permissions)
{
    setServerProperty(ServerProperty::fromBasicGlobalPermissions(permissions));
}

RoomPermissions ServerPropertyEngineImpl::basicPublicRoomPermissions()
{
    return storedProperty(Type::BasicPublicRoomPermissions).toBasicPublicRoomPermissions();
}

void ServerPropertyEngineImpl::setBasicPublicRoomPermissions(const RoomPermissions &permissions)
{
    setServerProperty(ServerProperty::fromBasicPublicRoomPermissions(permissions));
}

RoomPermissions ServerPropertyEngineImpl::basicPrivateRoomPermissions()
{
    return storedProperty(Type::BasicPrivateRoomPermissions).toBasicPrivateRoomPermissions();
}

void ServerPropertyEngineImpl::setBasicPrivateRoomPermissions(const RoomPermissions &permissions)
{
    setServerProperty(ServerProperty::fromBasicPrivateRoomPermissions(permissions));
}

WebApiAccessTokens ServerPropertyEngineImpl::webApiAccessTokens()
{
    return storedProperty(Type::WebApiAccessTokens).toWebApiAccessTokens();
}

void ServerPropertyEngineImpl::setWebApiAccessTokens(const WebApiAccessTokens &tokens)
{
    setServerProperty(ServerProperty::fromWebApiAccessTokens(tokens));
}

// Unlike the permission and token views, the options getters return the type's defaultOptions()
// when no row is stored.
ServerSslOptions ServerPropertyEngineImpl::serverSslOptions()
{
    return storedOr(Type::ServerSslOptions, &ServerProperty::toServerSslOptions,
                    ServerSslOptions::defaultOptions());
}

void ServerPropertyEngineImpl::setServerSslOptions(const ServerSslOptions &options)
{
    setServerProperty(ServerProperty::fromServerSslOptions(options));
}

PushNotificationOptions ServerPropertyEngineImpl::pushNotificationOptions()
{
    return storedOr(Type::PushNotificationOptions, &ServerProperty::toPushNotificationOptions,
                    PushNotificationOptions::defaultOptions());
}

void ServerPropertyEngineImpl::setPushNotificationOptions(const PushNotificationOptions &options)
{
    setServerProperty(ServerProperty::fromPushNotificationOptions(options));
}

DirectoryServerOptions ServerPropertyEngineImpl::directoryServerOptions()
{
    return storedOr(Type::DirectoryServerOptions, &ServerProperty::toDirectoryServerOptions,
                    DirectoryServerOptions::defaultOptions());
}

void ServerPropertyEngineImpl::setDirectoryServerOptions(const DirectoryServerOptions &options)
{
    setServerProperty(ServerProperty::fromDirectoryServerOptions(options));
}

SmtpServerOptions ServerPropertyEngineImpl::smtpServerOptions()
{
    return storedOr(Type::SmtpServerOptions, &ServerProperty::toSmtpServerOptions,
                    SmtpServerOptions::defaultOptions());
}

void ServerPropertyEngineImpl::setSmtpServerOptions(const SmtpServerOptions &options)
{
    setServerProperty(ServerProperty::fromSmtpServerOptions(options));
}

UserSelfRegistrationOptions ServerPropertyEngineImpl::userSelfRegistrationOptions()
{
    return storedOr(Type::UserSelfRegistrationOptions,
                    &ServerProperty::toUserSelfRegistrationOptions,
                    UserSelfRegistrationOptions::defaultOptions());
}

void ServerPropertyEngineImpl::setUserSelfRegistrationOptions(
    const UserSelfRegistrationOptions &options)
{
    setServerProperty(ServerProperty::fromUserSelfRegistrationOptions(options));
}

// Created lazily. The first read that finds no stored id, or an empty one, makes serverIdSize
// random bytes, stores them through setServerProperty (which announces the change) and returns
// them; later reads return the stored bytes.
QByteArray ServerPropertyEngineImpl::serverId()
{
    const QByteArray stored = storedProperty(Type::HalvexServerId).toHalvexServerId();
    if (!stored.isEmpty())
        return stored;
    const QByteArray made = RandomUtil::randomBytes(serverIdSize);
    setServerProperty(ServerProperty::fromHalvexServerId(made));
    return made;
}

// Stores the id as given, through the same compare, write and announce path as a generated one.
void ServerPropertyEngineImpl::setServerId(const QByteArray &serverId)
{
    setServerProperty(ServerProperty::fromHalvexServerId(serverId));
}

// Falls back to a default-constructed SelfSignedSslCertificateOptions rather than a
// defaultOptions() value.
SelfSignedSslCertificateOptions ServerPropertyEngineImpl::selfSignedSslCertificateOptions()
{
    return storedOr(Type::SelfSignedSslCertificateOptions,
                    &ServerProperty::toSelfSignedSslCertificateOptions,
                    SelfSignedSslCertificateOptions());
}

void ServerPropertyEngineImpl::setSelfSignedSslCertificateOptions(
    const SelfSignedSslCertificateOptions &options)
{
    setServerProperty(ServerProperty::fromSelfSignedSslCertificateOptions(options));
}

} // namespace engine_impl

#include "moc_ServerPropertyEngineImpl.cpp"
