#pragma once

#include <QByteArray>

class HttpRequest;
class HttpResponse;

namespace http_request_processor_impl {

// The Web API session cookie "HalvexUserSessionId": the session id in
// lower-case hex. An empty id: the request has no usable cookie.
class HalvexUserSessionIdCookie
{
public:
    static constexpr const char *name = "HalvexUserSessionId";

    explicit HalvexUserSessionIdCookie(const QByteArray &userSessionId = QByteArray());

    // The first cookie of that exact name; a value that is not hex is
    // logged (by its length) and gives an empty id.
    static HalvexUserSessionIdCookie getFrom(const HttpRequest &request);
    // Adds it as Set-Cookie: Secure, HttpOnly, SameSite=Strict,
    // Path=/api/v1, no expiry (it lasts for the browser session).
    void writeTo(HttpResponse *response) const;

    const QByteArray &userSessionId() const { return m_userSessionId; }

private:
    QByteArray m_userSessionId;
};

} // namespace http_request_processor_impl
