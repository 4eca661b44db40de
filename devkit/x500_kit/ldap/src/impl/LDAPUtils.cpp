/*
 * Converts between LDAP message pieces and library types: a result's fields into LdapResult, a
 * SearchResultEntry's DN and attributes into a packed LdapEntry, and an LdapAttribute into the
 * list written in requests.
 */
#include "LDAPUtils.h"

#include "LdapEntryBlocks.h"

#include <QDebug>

namespace ldap_impl {

namespace {

// Views into the message's bytes: nothing is copied until the entry is made.
bool readPartialAttribute(const Asn1ArgList &attributeList, LdapAttributeView &out)
{
    Asn1ArgList valueSet;
    // Element 0 is the attribute type and element 1 its SET of values; any unreadable element
    // fails the whole attribute.
    if (!attributeList.readOctetString(0, out.name) || !attributeList.readSet(1, valueSet))
        return false;
    out.values.reserve(valueSet.size());
    for (int i = 0; i < valueSet.size(); ++i) {
        QByteArrayView value;
        if (!valueSet.readOctetString(i, value))
            return false;
        out.values.append(value);
    }
    return true;
}

} // namespace

LdapResult LDAPUtils::asn1ArgsToLDAPResult(const Asn1ArgList &args)
{
    int number = 0;
    QString matchedDn;
    QString diagnosticMessage;
    LdapResultCode code;
    // The code is checked last, so a number fromInt rejects gives the same null result as an
    // unreadable field.
    if (!args.readEnumerated(0, number) || !args.readOctetString(1, matchedDn)
        || !args.readOctetString(2, diagnosticMessage) || !LdapResultCode::fromInt(number, &code)) {
        qCritical() << "Wrong args.";
        return {};
    }
    return LdapResult(code, matchedDn, diagnosticMessage);
}

LdapEntry LDAPUtils::asn1ArgsToLdapEntry(const Asn1ArgList &args)
{
    QByteArrayView dn;
    Asn1ArgList attributeLists;
    if (!args.readOctetString(0, dn) || !args.readSequence(1, attributeLists))
        return {};
    QList<LdapAttributeView> attributes;
    attributes.reserve(attributeLists.size());
    for (int i = 0; i < attributeLists.size(); ++i) {
        Asn1ArgList attributeList;
        LdapAttributeView attribute;
        // One bad attribute makes the whole entry null rather than keeping the ones already read.
        if (!attributeLists.readSequence(i, attributeList)
            || !readPartialAttribute(attributeList, attribute))
            return {};
        attributes.append(std::move(attribute));
    }
    // encode copies the viewed bytes into a run of their own, so the entry no longer depends on
    // the message buffer.
    return LdapEntryBlocks::encode(dn, attributes);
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
