/*
 * Builds, parses, checks and prints host and port endpoints; fromString splits at the last colon
 * and trims both sides before the port text is parsed.
 */
#include "prime/HostPort.h"

#include "misc/NumberParsing.h"
#include "prime/ToStringBuilder.h"

HostPort::HostPort(const QString &host, quint16 port)
    : m_isNull(false)
    , m_host(host)
    , m_port(port)
{
}

HostPort HostPort::fromString(const QString &text)
{
    // The last colon is the split, so "[::1]:8080" gives host "[::1]" and port 8080.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return {};
    const QString host = text.left(colon).trimmed();
    if (host.isEmpty())
        return {};
    quint16 port = 0;
    if (!parseUInt16(text.mid(colon + 1).trimmed(), &port, 10))
        return {};
    return HostPort(host, port);
}

bool HostPort::isValid() const
{
    // A constructed value with an all-blank host or port 0 is not null, yet still not valid.
    return !m_isNull && !m_host.trimmed().isEmpty() && m_port != 0;
}

QString HostPort::toHostAndPortString() const
{
    return m_host + QLatin1Char(':') + QString::number(m_port);
}

QString HostPort::toString() const
{
    return ToStringBuilder(QStringLiteral("HostPort"))
        .addBool(QStringLiteral("m_isNull"), m_isNull)
        .addString(QStringLiteral("m_host"), m_host)
        .addInt(QStringLiteral("m_port"), m_port)
        .toString();
}
