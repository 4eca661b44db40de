#pragma once

#include <QString>
#include <QtGlobal>

// One resultCode of an LDAP response (RFC 4511 section 4.1.9): only the 39
// values the RFC lists can be held. The default is Other.
class LdapResultCode
{
public:
    enum Value : quint8 {
        Success = 0,
        OperationsError = 1,
        ProtocolError = 2,
        TimeLimitExceeded = 3,
        SizeLimitExceeded = 4,
        CompareFalse = 5,
        CompareTrue = 6,
        AuthMethodNotSupported = 7,
        StrongerAuthRequired = 8,
        Referral = 10,
        AdminLimitExceeded = 11,
        UnavailableCriticalExtension = 12,
        ConfidentialityRequired = 13,
        SaslBindInProgress = 14,
        NoSuchAttribute = 16,
        UndefinedAttributeType = 17,
        InappropriateMatching = 18,
        ConstraintViolation = 19,
        AttributeOrValueExists = 20,
        InvalidAttributeSyntax = 21,
        NoSuchObject = 32,
        AliasProblem = 33,
        InvalidDNSyntax = 34,
        AliasDereferencingProblem = 36,
        InappropriateAuthentication = 48,
        InvalidCredentials = 49,
        InsufficientAccessRights = 50,
        Busy = 51,
        Unavailable = 52,
        UnwillingToPerform = 53,
        LoopDetect = 54,
        NamingViolation = 64,
        ObjectClassViolation = 65,
        NotAllowedOnNonLeaf = 66,
        NotAllowedOnRDN = 67,
        EntryAlreadyExists = 68,
        ObjectClassModsProhibited = 69,
        AffectsMultipleDSAs = 71,
        Other = 80,
    };

    LdapResultCode() = default;
    LdapResultCode(Value value) : m_value(value) {}

    Value value() const { return m_value; }
    bool operator==(const LdapResultCode &other) const = default;

    // True with *out set for the 39 listed numbers; otherwise one critical
    // line "Unexpected value:" with the number, *out unchanged.
    static bool fromInt(int value, LdapResultCode *out);

    // The RFC name with a capital first letter, e.g. "InvalidCredentials".
    QString name() const;
    // "InvalidCredentials (49)".
    QString toString() const;

private:
    Value m_value = Other;
};
