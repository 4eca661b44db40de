/*
 * Reads and writes the Web API session cookie. getFrom decodes the cookie's hex text into the raw
 * session id with decodeSecretHex; writeTo encodes the id as hex into a Set-Cookie on the
 * response. A missing or undecodable cookie gives an object with an empty id rather than an error.
 */
#include "impl/HalvexUserSessionIdCookie.h"

#include "impl/SecretHex.h"

#include "HttpCookie.h"
#include "HttpRequest.h"
#include "HttpResponse.h"

#include <QDebug>

namespace http_request_processor_impl {

HalvexUserSessionIdCookie::HalvexUserSessionIdCookie(const QByteArray &userSessionId)
    : m_userSessionId(userSessionId)
{
}

HalvexUserSessionIdCookie HalvexUserSessionIdCookie::getFrom(const HttpRequest &request)
{
    const HttpCookie cookie = request.cookies().cookie(QLatin1String(name));
    if (cookie.isNull())
        return HalvexUserSessionIdCookie();
    const QByteArray hex = cookie.value().toUtf8();
    QByteArray userSessionId;
    if (!decodeSecretHex(hex, &userSessionId)) {
        // The value may be a session id with one digit wrong: its length only.
        qCritical().noquote() << "Cannot parse userSessionIdHex: a value of" << hex.size()
                              << "bytes";
        return HalvexUserSessionIdCookie();
    }
    return HalvexUserSessionIdCookie(userSessionId);
}

void HalvexUserSessionIdCookie::writeTo(HttpResponse *response) const
{
    // Path /api/v1 limits the browser to sending the cookie only with Web API requests, not with
    // static files. HttpOnly keeps it out of page scripts.
    HttpCookie cookie(QLatin1String(name), QString::fromLatin1(m_userSessionId.toHex()));
    cookie.setSecure(true);
    cookie.setHttpOnly(true);
    cookie.setSameSite(QStringLiteral("Strict"));
    cookie.setPath(QStringLiteral("/api/v1"));
    response->addCookie(cookie);
}

} // namespace http_request_processor_impl
