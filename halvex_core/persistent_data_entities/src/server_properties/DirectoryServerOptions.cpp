/*
 * Holds the directory server settings as a value and stores them as an ArgList in the entry order
 * of BlobEntries. That order is: the enabled flag, host and port (two entries), the SSL flag, the
 * admin DN and password, the base DN and attribute name for login, the sync flag and interval, and
 * finally the field mapping as a nested blob. The null record and the empty blob stand for each
 * other in both directions. withAdminPassword rebuilds the record with one value replaced.
 */
#include "server_properties/DirectoryServerOptions.h"

#include "prime/ToStringBuilder.h"
#include "record_conventions/ArgListFields.h"

namespace persistent_data_entities {

struct DirectoryServerOptions::BlobEntries
{
    using O = DirectoryServerOptions;
    // Entries are read by position, so new members go at the end; reordering or inserting in the
    // middle misreads blobs already stored.
    static constexpr std::tuple fields {
        ArgListField {&O::m_isDirectoryServerEnabled, BoolArg {}},
        ArgListField {&O::m_hostPort, HostPortArg {}},
        ArgListField {&O::m_isSslEnabled, BoolArg {}},
        ArgListField {&O::m_adminDn, StringArg {}},
        ArgListField {&O::m_adminPassword, StringArg {}},
        ArgListField {&O::m_baseDnForUserAuth, StringArg {}},
        ArgListField {&O::m_attrNameForUserAuth, StringArg {}},
        ArgListField {&O::m_isUserSyncEnabled, BoolArg {}},
        ArgListField {&O::m_userSyncIntervalInMillis, Int64Arg {}},
        ArgListField {&O::m_fieldMapping, NestedBlobArg<DirectoryFieldMapping> {}},
    };
};

DirectoryServerOptions::DirectoryServerOptions(
    bool isDirectoryServerEnabled, const HostPort &hostPort, bool isSslEnabled,
    const QString &adminDn, const QString &adminPassword, const QString &baseDnForUserAuth,
    const QString &attrNameForUserAuth, bool isUserSyncEnabled, qint64 userSyncIntervalInMillis,
    const DirectoryFieldMapping &fieldMapping)
    : m_isNull(false)
    , m_isDirectoryServerEnabled(isDirectoryServerEnabled)
    , m_hostPort(hostPort)
    , m_isSslEnabled(isSslEnabled)
    , m_adminDn(adminDn)
    , m_adminPassword(adminPassword)
    , m_baseDnForUserAuth(baseDnForUserAuth)
    , m_attrNameForUserAuth(attrNameForUserAuth)
    , m_isUserSyncEnabled(isUserSyncEnabled)
    , m_userSyncIntervalInMillis(userSyncIntervalInMillis)
    , m_fieldMapping(fieldMapping)
{
}

const DirectoryServerOptions &DirectoryServerOptions::defaultOptions()
{
    // The function-local static is built once, on the first call, and every caller shares it by
    // reference.
    static constexpr quint16 ldapsPort = 636;
    static constexpr qint64 oneHourInMillis = 3600000;
    static const DirectoryServerOptions options(false, HostPort(QString(), ldapsPort), true, {}, {},
                                                {}, {}, true, oneHourInMillis,
                                                DirectoryFieldMapping::defaultMapping());
    return options;
}

DirectoryServerOptions DirectoryServerOptions::withAdminPassword(const QString &adminPassword) const
{
    // Rebuilding through the full constructor sets isNull to false, even when this is called on a
    // null record.
    return DirectoryServerOptions(m_isDirectoryServerEnabled, m_hostPort, m_isSslEnabled, m_adminDn,
                                  adminPassword, m_baseDnForUserAuth, m_attrNameForUserAuth,
                                  m_isUserSyncEnabled, m_userSyncIntervalInMillis, m_fieldMapping);
}

DirectoryServerOptions DirectoryServerOptions::fromByteArray(const QByteArray &bytes)
{
    // An empty blob gives the null record without reaching the reader or logging. A non-empty blob
    // that cannot be read also ends as the null record, but only after readArgListFields has
    // logged the error.
    if (bytes.isEmpty())
        return {};
    return readArgListFields(bytes, BlobEntries::fields, &DirectoryServerOptions::m_isNull);
}

QByteArray DirectoryServerOptions::toByteArray() const
{
    // A null record writes nothing, so fromByteArray turns it back into the null record rather
    // than into options with isNull false.
    if (m_isNull)
        return {};
    return writeArgListFields(*this, BlobEntries::fields);
}

QString DirectoryServerOptions::toString() const
{
    return ToStringBuilder(QStringLiteral("DirectoryServerOptions"))
        .addBool("m_isNull", m_isNull)
        .addBool("m_isDirectoryServerEnabled", m_isDirectoryServerEnabled)
        .addString("m_hostPort.toString()", m_hostPort.toString())
        .addBool("m_isSslEnabled", m_isSslEnabled)
        .addString("m_adminDn", m_adminDn)
        .addInt64("m_adminPassword.length()", m_adminPassword.length())
        .addString("m_baseDnForUserAuth", m_baseDnForUserAuth)
        .addString("m_attrNameForUserAuth", m_attrNameForUserAuth)
        .addBool("m_isUserSyncEnabled", m_isUserSyncEnabled)
        .addInt64("m_userSyncIntervalInMillis", m_userSyncIntervalInMillis)
        .addString("m_fieldMapping.toString()", m_fieldMapping.toString())
        .toString();
}

} // namespace persistent_data_entities
