#pragma once

#include <QString>
#include <QtGlobal>

// A network endpoint as given on the command line or in options: host text
// (kept exactly as given, brackets of IPv6 literals included) and a port.
class HostPort
{
public:
    HostPort() = default; // the null value
    HostPort(const QString &host, quint16 port);

    // HOST:PORT split at the last colon, so an unbracketed IPv6 host works;
    // gives the null value for a missing colon, an empty host or a bad port.
    static HostPort fromString(const QString &text);

    bool isNull() const { return m_isNull; }
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }

    // Not null, a host that is not blank and a port other than 0.
    bool isValid() const;
    QString toHostAndPortString() const;
    QString toString() const;

    friend bool operator==(const HostPort &, const HostPort &) = default;

private:
    bool m_isNull = true;
    QString m_host;
    quint16 m_port = 0;
};
