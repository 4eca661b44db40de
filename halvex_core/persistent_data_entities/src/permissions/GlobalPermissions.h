#pragma once

#include "permissions/PermissionSet.h"

namespace persistent_data_entities {

// Blob key and field of every server-wide action of a user, in field order.
#define HALVEX_GLOBAL_PERMISSIONS_FIELDS(X)                                                        \
    X(1, canCreatePrivateRoom)                                                                     \
    X(2, canCreatePublicRoom)                                                                      \
    X(3, canSeeOtherUsersPropertiesPersonalDetails)                                                \
    X(4, canChangePassword)                                                                        \
    X(5, uiCanSeeTaskBoard)                                                                        \
    X(6, uiCanSeeMeetingBoard)                                                                     \
    X(7, canRenewWebApiAccessToken)

class GlobalPermissions : public PermissionSet<GlobalPermissions, 7>
{
public:
    using PermissionSet::PermissionSet;

    HALVEX_GLOBAL_PERMISSIONS_FIELDS(HALVEX_PERMISSION_GETTER)

    // Accepts the current ArgMap blob and the legacy two-flag form. On bytes
    // that are neither logs, leaves *out and gives false.
    static bool fromByteArray(const QByteArray &bytes, GlobalPermissions *out);
    // All Inherited when the bytes cannot be read.
    static GlobalPermissions fromByteArray(const QByteArray &bytes);

    QString toString() const;

private:
    // The form older servers wrote: an ArgList whose first two entries are the
    // Bool flags of the two room creation rights; everything else was granted.
    static bool fromLegacyByteArray(const QByteArray &bytes, GlobalPermissions *out);
};

} // namespace persistent_data_entities
