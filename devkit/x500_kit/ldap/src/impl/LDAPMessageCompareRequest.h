/*
 * Declares the compare request, which stores the DN, the attribute description and the asserted
 * value as bytes until protocolOpContent encodes them.
 */
#pragma once

#include "LDAPMessage.h"

#include <QByteArray>
#include <QString>

namespace ldap_impl {

class LDAPMessageCompareRequest : public LDAPMessage
{
public:
    static constexpr int kType = 14;

    LDAPMessageCompareRequest(int messageId, const QString &dn, const QString &attribute,
                              const QByteArray &value);

    Asn1ArgList protocolOpContent() const override;

private:
    QString m_dn;
    QString m_attribute;
    QByteArray m_value;
};

} // namespace ldap_impl
