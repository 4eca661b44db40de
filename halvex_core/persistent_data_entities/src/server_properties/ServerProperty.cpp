/*
 * Wraps one server-wide setting as a type tag plus a blob, and converts between that blob and the
 * typed option and permission values. Writes go through the from* factories, which store the
 * value's own toByteArray output, or through fromTypeAndData, which rereads and rewrites raw
 * bytes. Reads go through the to* views, which parse the blob only when the stored type matches
 * the one asked for and otherwise yield the value's default. Base permissions are resolved through
 * permission layers over an all-granted base, and toString picks a per-type rendering from a
 * table.
 */
#include "server_properties/ServerProperty.h"

#include "permissions/GlobalPermissionsLayers.h"
#include "permissions/RoomPermissionsLayers.h"
#include "prime/ToStringBuilder.h"

#include <QDebug>

namespace persistent_data_entities {

namespace {

using T = ServerPropertyType;

// Round-trips the bytes through Value's reader and writer, so the stored blob is whatever Value
// writes for what it could read. For example, SelfSignedSslCertificateOptions turns an empty blob
// into a null value and then back into an empty blob.
template<typename Value> QByteArray normalised(const QByteArray &data)
{
    return Value::fromByteArray(data).toByteArray();
}

} // namespace

// The only constructor that sets m_isNull to false; being private, it makes every non-null
// property come from one of the factories below.
ServerProperty::ServerProperty(const ServerPropertyType &type, const QByteArray &data)
    : m_isNull(false)
    , m_type(type)
    , m_data(data)
{
}

ServerProperty ServerProperty::fromTypeAndData(const ServerPropertyType &type,
                                               const QByteArray &data)
{
    switch (type.value()) {
    // Undefined yields the null property rather than a typed property that carries the bytes.
    case T::Undefined:
        return {};
    case T::BasicGlobalPermissions:
        return ServerProperty(type, normalised<GlobalPermissions>(data));
    case T::WebApiAccessTokens:
        return ServerProperty(type, normalised<WebApiAccessTokens>(data));
    case T::BasicPublicRoomPermissions:
    // Public and private room defaults share the RoomPermissions blob format and differ only in
    // the type tag.
    case T::BasicPrivateRoomPermissions:
        return ServerProperty(type, normalised<RoomPermissions>(data));
    case T::ServerSslOptions:
        return ServerProperty(type, normalised<ServerSslOptions>(data));
    case T::PushNotificationOptions:
        return ServerProperty(type, normalised<PushNotificationOptions>(data));
    case T::DirectoryServerOptions:
        return ServerProperty(type, normalised<DirectoryServerOptions>(data));
    case T::SmtpServerOptions:
        return ServerProperty(type, normalised<SmtpServerOptions>(data));
    case T::UserSelfRegistrationOptions:
        return ServerProperty(type, normalised<UserSelfRegistrationOptions>(data));
    // The server id is opaque bytes with no reader, so it is stored exactly as given.
    case T::HalvexServerId:
        return ServerProperty(type, data);
    case T::SelfSignedSslCertificateOptions:
        return ServerProperty(type, normalised<SelfSignedSslCertificateOptions>(data));
    }
    // Reached only for a type value that has no case above; the result is the null property.
    qCritical() << "Unhandled:" << type.name();
    return {};
}

// The factories take an already typed value, so its toByteArray output is stored without the extra
// read-back that fromTypeAndData performs.
ServerProperty ServerProperty::fromBasicGlobalPermissions(const GlobalPermissions &permissions)
{
    return ServerProperty(T::BasicGlobalPermissions, permissions.toByteArray());
}

ServerProperty ServerProperty::fromWebApiAccessTokens(const WebApiAccessTokens &tokens)
{
    return ServerProperty(T::WebApiAccessTokens, tokens.toByteArray());
}

ServerProperty ServerProperty::fromBasicPublicRoomPermissions(const RoomPermissions &permissions)
{
    return ServerProperty(T::BasicPublicRoomPermissions, permissions.toByteArray());
}

ServerProperty ServerProperty::fromBasicPrivateRoomPermissions(const RoomPermissions &permissions)
{
    return ServerProperty(T::BasicPrivateRoomPermissions, permissions.toByteArray());
}

ServerProperty ServerProperty::fromServerSslOptions(const ServerSslOptions &options)
{
    return ServerProperty(T::ServerSslOptions, options.toByteArray());
}

ServerProperty ServerProperty::fromPushNotificationOptions(const PushNotificationOptions &options)
{
    return ServerProperty(T::PushNotificationOptions, options.toByteArray());
}

ServerProperty ServerProperty::fromDirectoryServerOptions(const DirectoryServerOptions &options)
{
    return ServerProperty(T::DirectoryServerOptions, options.toByteArray());
}

ServerProperty ServerProperty::fromSmtpServerOptions(const SmtpServerOptions &options)
{
    return ServerProperty(T::SmtpServerOptions, options.toByteArray());
}

ServerProperty
ServerProperty::fromUserSelfRegistrationOptions(const UserSelfRegistrationOptions &options)
{
    return ServerProperty(T::UserSelfRegistrationOptions, options.toByteArray());
}

ServerProperty ServerProperty::fromHalvexServerId(const QByteArray &serverId)
{
    return ServerProperty(T::HalvexServerId, serverId);
}

ServerProperty
ServerProperty::fromSelfSignedSslCertificateOptions(const SelfSignedSslCertificateOptions &options)
{
    return ServerProperty(T::SelfSignedSslCertificateOptions, options.toByteArray());
}

GlobalPermissions ServerProperty::toBasicGlobalPermissions() const
{
    // A null property holds no stored value, so the all-granted base is returned as is, without
    // layering.
    if (m_isNull)
        return GlobalPermissions::allGranted();
    // Layers are appended base first and stored value second. If this property has another type,
    // valueOfType supplies a default GlobalPermissions as the upper layer.
    GlobalPermissionsLayers layers;
    layers.append(GlobalPermissions::allGranted());
    layers.append(valueOfType<GlobalPermissions>(T::BasicGlobalPermissions));
    return layers.resolve();
}

// Shared by the public and private views, which differ only in the type whose blob is laid over
// the all-granted room base.
RoomPermissions ServerProperty::basicRoomPermissionsOfType(ServerPropertyType::Value type) const
{
    if (m_isNull)
        return RoomPermissions::allGranted();
    RoomPermissionsLayers layers;
    layers.append(RoomPermissions::allGranted(), false);
    layers.append(valueOfType<RoomPermissions>(type), false);
    return layers.resolve();
}

RoomPermissions ServerProperty::toBasicPublicRoomPermissions() const
{
    return basicRoomPermissionsOfType(T::BasicPublicRoomPermissions);
}

RoomPermissions ServerProperty::toBasicPrivateRoomPermissions() const
{
    return basicRoomPermissionsOfType(T::BasicPrivateRoomPermissions);
}

WebApiAccessTokens ServerProperty::toWebApiAccessTokens() const
{
    return valueOfType<WebApiAccessTokens>(T::WebApiAccessTokens);
}

ServerSslOptions ServerProperty::toServerSslOptions() const
{
    return valueOfType<ServerSslOptions>(T::ServerSslOptions);
}

PushNotificationOptions ServerProperty::toPushNotificationOptions() const
{
    return valueOfType<PushNotificationOptions>(T::PushNotificationOptions);
}

DirectoryServerOptions ServerProperty::toDirectoryServerOptions() const
{
    return valueOfType<DirectoryServerOptions>(T::DirectoryServerOptions);
}

SmtpServerOptions ServerProperty::toSmtpServerOptions() const
{
    return valueOfType<SmtpServerOptions>(T::SmtpServerOptions);
}

UserSelfRegistrationOptions ServerProperty::toUserSelfRegistrationOptions() const
{
    return valueOfType<UserSelfRegistrationOptions>(T::UserSelfRegistrationOptions);
}

// The id has no typed value, so the raw bytes are returned directly; a property of another type
// gives an empty array.
QByteArray ServerProperty::toHalvexServerId() const
{
    return m_type == T::HalvexServerId ? m_data : QByteArray();
}

SelfSignedSslCertificateOptions ServerProperty::toSelfSignedSslCertificateOptions() const
{
    return valueOfType<SelfSignedSslCertificateOptions>(T::SelfSignedSslCertificateOptions);
}

QString ServerProperty::toString() const
{
    // Maps each type to a label and a renderer. The lambdas capture nothing, so they convert to
    // plain function pointers, which lets the table be a static constexpr array.
    struct ValueText
    {
        ServerPropertyType::Value type;
        const char *label;
        QString (*text)(const ServerProperty &);
    };
    using P = ServerProperty;
    static constexpr ValueText valueTexts[] = {
        {T::BasicGlobalPermissions, "toBasicGlobalPermissions().toString()",
         [](const P &p) {
             return p.toBasicGlobalPermissions().toString();
         }},
        {T::WebApiAccessTokens, "toWebApiAccessTokens().toString()",
         [](const P &p) {
             return p.toWebApiAccessTokens().toString();
         }},
        {T::BasicPublicRoomPermissions, "toBasicPublicRoomPermissions().toString()",
         [](const P &p) {
             return p.toBasicPublicRoomPermissions().toString();
         }},
        {T::BasicPrivateRoomPermissions, "toBasicPrivateRoomPermissions().toString()",
         [](const P &p) {
             return p.toBasicPrivateRoomPermissions().toString();
         }},
        {T::ServerSslOptions, "toServerSslOptions().toString()",
         [](const P &p) {
             return p.toServerSslOptions().toString();
         }},
        {T::PushNotificationOptions, "toPushNotificationOptions().toString()",
         [](const P &p) {
             return p.toPushNotificationOptions().toString();
         }},
        {T::DirectoryServerOptions, "toDirectoryServerOptions().toString()",
         [](const P &p) {
             return p.toDirectoryServerOptions().toString();
         }},
        {T::SmtpServerOptions, "toSmtpServerOptions().toString()",
         [](const P &p) {
             return p.toSmtpServerOptions().toString();
         }},
        {T::UserSelfRegistrationOptions, "toUserSelfRegistrationOptions().toString()",
         [](const P &p) {
             return p.toUserSelfRegistrationOptions().toString();
         }},
        {T::HalvexServerId, "QString(toHalvexServerId().toHex())",
         [](const P &p) {
             // The id is raw bytes, so it is shown in hex.
             return QString::fromLatin1(p.toHalvexServerId().toHex());
         }},
        {T::SelfSignedSslCertificateOptions, "toSelfSignedSslCertificateOptions().toString()",
         [](const P &p) {
             return p.toSelfSignedSslCertificateOptions().toString();
         }},
    };

    // The null flag and the type name are always written before the per-type value.
    ToStringBuilder builder(QStringLiteral("ServerProperty"));
    builder.addBool("m_isNull", m_isNull).addString("m_type", m_type.name());
    // The first matching entry returns at once. Types absent from the table, such as Undefined,
    // fall through to the size-only form below.
    for (const ValueText &valueText : valueTexts) {
        if (m_type == valueText.type)
            return builder.addString(valueText.label, valueText.text(*this)).toString();
    }
    // Without a renderer the blob is not decoded; only the type name and the blob size are shown.
    return builder.addString("m_type.name()", m_type.name())
        .addInt64("m_data.size()", m_data.size())
        .toString();
}

} // namespace persistent_data_entities
