/*
 * Decodes global permissions from either stored form and prints their states by name.
 * fromByteArray tries the legacy two-flag ArgList first, then the ArgMap form. The legacy path
 * starts from all Granted and sets only keys 1 and 2. toString expands the shared field table, so
 * its output follows field order.
 */
#include "permissions/GlobalPermissions.h"

#include "prime/ToStringBuilder.h"

namespace persistent_data_entities {

namespace {

// true maps to Granted and false to Denied; Inherited never comes out of the legacy form.
PermissionState grantedWhen(bool flag)
{
    return flag ? PermissionState::Granted : PermissionState::Denied;
}

} // namespace

bool GlobalPermissions::fromLegacyByteArray(const QByteArray &bytes, GlobalPermissions *out)
{
    ArgList args;
    bool canCreatePrivateRoom = false;
    bool canCreatePublicRoom = false;
    // Both flags must be present and Bool, or nothing is written to *out.
    if (!ArgList::fromByteArray(bytes, &args) || !args.getBool(0, &canCreatePrivateRoom)
        || !args.getBool(1, &canCreatePublicRoom))
        return false;
    GlobalPermissions permissions = filledWith(PermissionState::Granted);
    permissions.setStateOfKey(1, grantedWhen(canCreatePrivateRoom));
    permissions.setStateOfKey(2, grantedWhen(canCreatePublicRoom));
    *out = permissions;
    return true;
}

bool GlobalPermissions::fromByteArray(const QByteArray &bytes, GlobalPermissions *out)
{
    // Order matters: the ArgMap reader runs only after the legacy read fails, and only the ArgMap
    // reader logs.
    return fromLegacyByteArray(bytes, out) || fromArgMapBytes(bytes, out);
}

GlobalPermissions GlobalPermissions::fromByteArray(const QByteArray &bytes)
{
    // Starts with every field Inherited, which is what stays when neither form can be read.
    GlobalPermissions permissions;
    fromByteArray(bytes, &permissions);
    return permissions;
}

QString GlobalPermissions::toString() const
{
    ToStringBuilder builder(QStringLiteral("GlobalPermissions"));
// Expands once per table row, so a field added to the table is printed with no edit here.
#define HALVEX_ADD_NAMED_STATE(key, field)                                                         \
    builder.addString(QStringLiteral("m_" #field ".name()"), field().name());
    HALVEX_GLOBAL_PERMISSIONS_FIELDS(HALVEX_ADD_NAMED_STATE)
#undef HALVEX_ADD_NAMED_STATE
    return builder.toString();
}

} // namespace persistent_data_entities
