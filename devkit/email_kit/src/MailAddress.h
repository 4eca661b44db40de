#pragma once

#include <QString>

// One mailbox: the bare address (written between angle brackets on the wire)
// and a display name. The default value is null.
class MailAddress
{
public:
    MailAddress() = default;
    MailAddress(const QString &address, const QString &name);

    bool isNull() const { return m_isNull; }
    const QString &address() const { return m_address; }
    const QString &name() const { return m_name; }

    // Whether address can go into an SMTP command and a header as it stands:
    // at most 254 octets, printable ASCII only (no control character, no
    // white space, no '<' or '>'), exactly one '@' with text on both sides.
    // Anything else could smuggle commands or header fields onto the wire.
    static bool isAcceptableAddress(const QString &address);

    bool operator==(const MailAddress &other) const = default;

private:
    bool m_isNull = true;
    QString m_address;
    QString m_name;
};
