#pragma once

#include "LdapResultCode.h"

#include <QString>

// The LDAPResult part of a response: result code, matched DN and the server's
// diagnostic text. The default value is null, with code Other.
class LdapResult
{
public:
    LdapResult() = default;
    LdapResult(LdapResultCode code, const QString &dn, const QString &diagnosticMessage);

    bool isNull() const { return m_isNull; }
    LdapResultCode code() const { return m_code; }
    QString dn() const { return m_dn; }
    QString diagnosticMessage() const { return m_diagnosticMessage; }

    // "m_code=Success (0), m_dn=..., m_diagnosticMessage=...".
    QString toString() const;

private:
    bool m_isNull = true;
    LdapResultCode m_code;
    QString m_dn;
    QString m_diagnosticMessage;
};
