/*
 * Keeps, for each user property a directory can fill, the name of the directory attribute that
 * fills it. The table is stored as an ArgList of (Int16 key, String name) pairs in key order. The
 * default constructor lists every mappable property with an empty name, and defaultMapping then
 * fills in the preset names from the same table. Reading starts from the empty-name mapping and
 * overwrites pairs as they arrive, so a property missing from a blob stays unmapped.
 */
#include "server_properties/DirectoryFieldMapping.h"

#include "serialization/ArgReader.h"

#include <QDebug>

namespace persistent_data_entities {

namespace {

using K = UserPropertyKey;

struct MappableProperty
{
    K::Value key;
    const char *defaultAttributeName;
};

// The properties a directory can fill, with the attributes preset for them.
constexpr MappableProperty mappableProperties[] = {
    {K::FirstName, "givenName"},
    {K::MiddleName, "initials"},
    {K::LastName, "sn"},
    {K::Title, ""},
    {K::UserAvatar, "thumbnailPhoto"},
    {K::Nickname, "displayName"},
    {K::DateOfBirth, ""},
    {K::JobTitle, "title"},
    {K::JobDepartment, "department"},
    {K::JobDescription, ""},
    {K::PhoneNumbers, "telephoneNumber"},
    {K::EmailAddresses, "mail"},
    {K::SocialProfileUrls, ""},
    {K::PostalAddresses, "streetAddress"},
};

} // namespace

DirectoryFieldMapping::DirectoryFieldMapping()
{
    // Entries are made up front so that toByteArray and toString show every mappable property,
    // even an unmapped one.
    for (const MappableProperty &property : mappableProperties)
        m_attributeNameByKey.insert(property.key, QString());
}

DirectoryFieldMapping DirectoryFieldMapping::defaultMapping()
{
    DirectoryFieldMapping mapping;
    // An empty preset, as for Title or DateOfBirth, leaves that property unmapped.
    for (const MappableProperty &property : mappableProperties)
        mapping.setAttributeName(property.key, QString::fromLatin1(property.defaultAttributeName));
    return mapping;
}

QString DirectoryFieldMapping::attributeName(UserPropertyKey key) const
{
    return m_attributeNameByKey.value(qint16(key.toInt()));
}

void DirectoryFieldMapping::setAttributeName(UserPropertyKey key, const QString &attributeName)
{
    m_attributeNameByKey.insert(qint16(key.toInt()), attributeName);
}

DirectoryFieldMapping DirectoryFieldMapping::fromByteArray(const QByteArray &bytes)
{
    DirectoryFieldMapping mapping;
    ArgReader reader(bytes);
    while (reader.hasNext()) {
        const UserPropertyKey key = UserPropertyKey::fromInt(reader.readInt16());
        const QString attributeName = reader.readString();
        // A pair whose read failed is not stored. Any error then discards the whole mapping below,
        // giving the empty-name form rather than a partial one.
        if (!reader.hasError())
            mapping.setAttributeName(key, attributeName);
    }
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return DirectoryFieldMapping();
    }
    return mapping;
}

QByteArray DirectoryFieldMapping::toByteArray() const
{
    ArgList args;
    // QMap iterates in ascending key order, so equal mappings always write identical bytes.
    for (auto it = m_attributeNameByKey.cbegin(); it != m_attributeNameByKey.cend(); ++it) {
        args.appendInt16(it.key());
        args.appendString(it.value());
    }
    return args.toByteArray();
}

QString DirectoryFieldMapping::toString() const
{
    QStringList entries;
    for (auto it = m_attributeNameByKey.cbegin(); it != m_attributeNameByKey.cend(); ++it)
        entries.append(UserPropertyKey(K::Value(it.key())).name() + QLatin1Char('=') + it.value());
    return QStringLiteral("DirectoryFieldMapping[") + entries.join(QStringLiteral(", "))
        + QLatin1Char(']');
}

} // namespace persistent_data_entities
