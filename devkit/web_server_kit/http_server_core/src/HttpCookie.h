#pragma once

#include <QDateTime>
#include <QString>

// A cookie as a request carries it (name and value) or as a response sets it
// (with attributes). The null cookie stands for "not found".
class HttpCookie
{
public:
    HttpCookie() = default;
    HttpCookie(const QString &name, const QString &value);

    bool isNull() const { return m_isNull; }
    bool secure() const { return m_secure; }
    bool httpOnly() const { return m_httpOnly; }
    // 0: no Max-Age attribute.
    qint64 maxAge() const { return m_maxAge; }
    const QString &name() const { return m_name; }
    const QString &value() const { return m_value; }
    const QString &path() const { return m_path; }
    const QString &domain() const { return m_domain; }
    const QString &sameSite() const { return m_sameSite; }
    // Null: no Expires attribute.
    const QDateTime &expires() const { return m_expires; }

    void setSecure(bool secure) { m_secure = secure; }
    void setHttpOnly(bool httpOnly) { m_httpOnly = httpOnly; }
    void setMaxAge(qint64 maxAge) { m_maxAge = maxAge; }
    void setPath(const QString &path) { m_path = path; }
    void setDomain(const QString &domain) { m_domain = domain; }
    void setSameSite(const QString &sameSite) { m_sameSite = sameSite; }
    void setExpires(const QDateTime &expires) { m_expires = expires; }

    // The Set-Cookie value: "name=value;" then, when set, "Path=...;",
    // "Expires=ddd, dd MMM yyyy hh:mm:ss GMT;" (English names, the time as
    // held), "Domain=...;", "Max-Age=N;", "Secure;", "HttpOnly;",
    // "SameSite=...;", without spaces. Empty for the null cookie.
    QString toSetCookieString() const;

private:
    bool m_isNull = true;
    bool m_secure = false;
    bool m_httpOnly = false;
    qint64 m_maxAge = 0;
    QString m_name;
    QString m_value;
    QString m_path;
    QString m_domain;
    QString m_sameSite;
    QDateTime m_expires;
};
