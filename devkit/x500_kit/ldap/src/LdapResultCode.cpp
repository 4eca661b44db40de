/*
 * Maps result numbers to names through one constant table that pairs each enumerator with its
 * text, scanned linearly by find. fromInt checks numbers from the wire against it before they
 * become a LdapResultCode. name and toString format a held code and fall back to the bare number
 * when the table has no match.
 */
#include "LdapResultCode.h"

#include <QDebug>

#include <array>

namespace {

struct CodeName
{
    LdapResultCode::Value value;
    const char *name;
};

// The array is declared with 39 elements, one per enumerator; an initializer beyond that count
// would not compile.
constexpr std::array<CodeName, 39> kCodeNames = {{
    {LdapResultCode::Success, "Success"},
    {LdapResultCode::OperationsError, "OperationsError"},
    {LdapResultCode::ProtocolError, "ProtocolError"},
    {LdapResultCode::TimeLimitExceeded, "TimeLimitExceeded"},
    {LdapResultCode::SizeLimitExceeded, "SizeLimitExceeded"},
    {LdapResultCode::CompareFalse, "CompareFalse"},
    {LdapResultCode::CompareTrue, "CompareTrue"},
    {LdapResultCode::AuthMethodNotSupported, "AuthMethodNotSupported"},
    {LdapResultCode::StrongerAuthRequired, "StrongerAuthRequired"},
    {LdapResultCode::Referral, "Referral"},
    {LdapResultCode::AdminLimitExceeded, "AdminLimitExceeded"},
    {LdapResultCode::UnavailableCriticalExtension, "UnavailableCriticalExtension"},
    {LdapResultCode::ConfidentialityRequired, "ConfidentialityRequired"},
    {LdapResultCode::SaslBindInProgress, "SaslBindInProgress"},
    {LdapResultCode::NoSuchAttribute, "NoSuchAttribute"},
    {LdapResultCode::UndefinedAttributeType, "UndefinedAttributeType"},
    {LdapResultCode::InappropriateMatching, "InappropriateMatching"},
    {LdapResultCode::ConstraintViolation, "ConstraintViolation"},
    {LdapResultCode::AttributeOrValueExists, "AttributeOrValueExists"},
    {LdapResultCode::InvalidAttributeSyntax, "InvalidAttributeSyntax"},
    {LdapResultCode::NoSuchObject, "NoSuchObject"},
    {LdapResultCode::AliasProblem, "AliasProblem"},
    {LdapResultCode::InvalidDNSyntax, "InvalidDNSyntax"},
    {LdapResultCode::AliasDereferencingProblem, "AliasDereferencingProblem"},
    {LdapResultCode::InappropriateAuthentication, "InappropriateAuthentication"},
    {LdapResultCode::InvalidCredentials, "InvalidCredentials"},
    {LdapResultCode::InsufficientAccessRights, "InsufficientAccessRights"},
    {LdapResultCode::Busy, "Busy"},
    {LdapResultCode::Unavailable, "Unavailable"},
    {LdapResultCode::UnwillingToPerform, "UnwillingToPerform"},
    {LdapResultCode::LoopDetect, "LoopDetect"},
    {LdapResultCode::NamingViolation, "NamingViolation"},
    {LdapResultCode::ObjectClassViolation, "ObjectClassViolation"},
    {LdapResultCode::NotAllowedOnNonLeaf, "NotAllowedOnNonLeaf"},
    {LdapResultCode::NotAllowedOnRDN, "NotAllowedOnRDN"},
    {LdapResultCode::EntryAlreadyExists, "EntryAlreadyExists"},
    {LdapResultCode::ObjectClassModsProhibited, "ObjectClassModsProhibited"},
    {LdapResultCode::AffectsMultipleDSAs, "AffectsMultipleDSAs"},
    {LdapResultCode::Other, "Other"},
}};

// Linear scan of the 39 entries. The returned pointer refers into the static table and stays
// valid; unlisted numbers such as 9 or -1 give nullptr.
const CodeName *find(int value)
{
    for (const CodeName &entry : kCodeNames) {
        if (int(entry.value) == value)
            return &entry;
    }
    return nullptr;
}

} // namespace

bool LdapResultCode::fromInt(int value, LdapResultCode *out)
{
    // The check happens before any conversion to Value, so a code only ever holds listed numbers.
    const CodeName *entry = find(value);
    if (!entry) {
        qCritical() << "Unexpected value:" << value;
        return false;
    }
    *out = entry->value;
    return true;
}

QString LdapResultCode::name() const
{
    if (const CodeName *entry = find(m_value))
        return QString::fromLatin1(entry->name);
    // Reached only when m_value holds a number outside the table; the decimal number stands in for
    // a name.
    qCritical() << "Unexpected m_value:" << int(m_value);
    return QString::number(int(m_value));
}

QString LdapResultCode::toString() const
{
    // InvalidCredentials gives "InvalidCredentials (49)".
    return QStringLiteral("%1 (%2)").arg(name()).arg(int(m_value));
}
