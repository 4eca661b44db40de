#pragma once

#include "LdapSearchFilter.h"

#include <QByteArray>
#include <QString>

// attribute = value, the value being the assertion value's raw bytes.
class LdapSearchEqualityMatchFilter : public LdapSearchFilter
{
public:
    static constexpr int kType = 3;

    LdapSearchEqualityMatchFilter(const QString &attribute, const QByteArray &value);

    QString attribute() const { return m_attribute; }
    QByteArray value() const { return m_value; }

private:
    QString m_attribute;
    QByteArray m_value;
};
