#pragma once

#include "enumerations/UserPropertyKey.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace persistent_data_entities {

// Which directory (LDAP) attribute fills which user property; an empty name
// means the property is not taken from the directory.
class DirectoryFieldMapping
{
public:
    // Every mappable property with an empty attribute name.
    DirectoryFieldMapping();

    static DirectoryFieldMapping defaultMapping();

    QString attributeName(UserPropertyKey key) const;
    void setAttributeName(UserPropertyKey key, const QString &attributeName);

    bool operator==(const DirectoryFieldMapping &other) const = default;

    // A blob that cannot be read gives the mapping of empty names.
    static DirectoryFieldMapping fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    QString toString() const;

private:
    // Keyed by the property key's number, so the map runs in key order.
    QMap<qint16, QString> m_attributeNameByKey;
};

} // namespace persistent_data_entities
