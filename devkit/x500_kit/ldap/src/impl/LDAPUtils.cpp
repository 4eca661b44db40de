#include "LDAPUtils.h"

#include <QDebug>

namespace ldap_impl {

namespace {

LdapAttribute readPartialAttribute(const Asn1ArgList &attributeList)
{
    QString name;
    Asn1ArgList valueSet;
    if (!attributeList.readOctetString(0, name) || !attributeList.readSet(1, valueSet))
        return {};
    QList<QByteArray> values;
    values.reserve(valueSet.size());
    for (int i = 0; i < valueSet.size(); ++i) {
        QByteArray value;
        if (!valueSet.readOctetString(i, value))
            return {};
        values.append(std::move(value));
    }
    return LdapAttribute(name, values);
}

} // namespace

LdapResult LDAPUtils::asn1ArgsToLDAPResult(const Asn1ArgList &args)
{
    int number = 0;
    QString matchedDn;
    QString diagnosticMessage;
    LdapResultCode code;
    if (!args.readEnumerated(0, number) || !args.readOctetString(1, matchedDn)
        || !args.readOctetString(2, diagnosticMessage) || !LdapResultCode::fromInt(number, &code)) {
        qCritical() << "Wrong args.";
        return {};
    }
    return LdapResult(code, matchedDn, diagnosticMessage);
}

LdapEntry LDAPUtils::asn1ArgsToLdapEntry(const Asn1ArgList &args)
{
    QString dn;
    Asn1ArgList attributeLists;
    if (!args.readOctetString(0, dn) || !args.readSequence(1, attributeLists))
        return {};
    QList<LdapAttribute> attributes;
    attributes.reserve(attributeLists.size());
    for (int i = 0; i < attributeLists.size(); ++i) {
        Asn1ArgList attributeList;
        if (!attributeLists.readSequence(i, attributeList))
            return {};
        LdapAttribute attribute = readPartialAttribute(attributeList);
        if (attribute.isNull())
            return {};
        attributes.append(std::move(attribute));
    }
    return LdapEntry(dn, attributes);
}

Asn1ArgList LDAPUtils::partialAttribute(const LdapAttribute &attribute)
{
    Asn1ArgList values;
    for (const QByteArray &value : attribute.values())
        values.appendOctetString(value);
    Asn1ArgList list;
    list.appendOctetString(attribute.name());
    list.appendSet(values);
    return list;
}

} // namespace ldap_impl
