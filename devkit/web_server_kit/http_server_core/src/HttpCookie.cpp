/*
 * The name/value constructor is the only way to get a non-null cookie. toSetCookieString writes
 * attributes only when they differ from their defaults, each followed by ';'. Example: name "sid",
 * value "abc", path "/" and secure give "sid=abc;Path=/;Secure;".
 */
#include "HttpCookie.h"

#include <QLocale>

HttpCookie::HttpCookie(const QString &name, const QString &value)
    : m_isNull(false)
    , m_name(name)
    , m_value(value)
{
}

QString HttpCookie::toSetCookieString() const
{
    if (m_isNull)
        return {};
    QString text = m_name + u'=' + m_value + u';';
    if (!m_path.isEmpty())
        text += QLatin1String("Path=") + m_path + u';';
    // Browsers parse only the English day and month names; the time is
    // written as held, so callers pass it in UTC.
    if (m_expires.isValid()) {
        // Fixed to an English locale so day and month names do not follow the system locale.
        const QLocale english(QLocale::English, QLocale::UnitedKingdom);
        text += QLatin1String("Expires=")
                + english.toString(m_expires, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
                + QLatin1String(" GMT;");
    }
    if (!m_domain.isEmpty())
        text += QLatin1String("Domain=") + m_domain + u';';
    // 0 is the unset value, so this code never writes "Max-Age=0".
    if (m_maxAge != 0)
        text += QLatin1String("Max-Age=") + QString::number(m_maxAge) + u';';
    if (m_secure)
        text += QLatin1String("Secure;");
    if (m_httpOnly)
        text += QLatin1String("HttpOnly;");
    if (!m_sameSite.isEmpty())
        text += QLatin1String("SameSite=") + m_sameSite + u';';
    return text;
}
