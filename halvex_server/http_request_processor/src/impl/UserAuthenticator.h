#pragma once

#include "impl/UserAuthResult.h"

#include <QObject>
#include <QRegularExpression>

class HttpRequestContext;

namespace halvex_server_core {
class HalvexServer;
}

namespace http_request_processor_impl {

// Authenticates each Web API request afresh: an Authorization header of the
// Bearer scheme (a live session id or a Web API access token, in hex) or of
// the Basic scheme (user name and password), else the session cookie, read
// as a Bearer. A present header always wins over the cookie. Using a session
// counts as its activity: it restarts the session's expiry.
class UserAuthenticator : public QObject
{
public:
    UserAuthenticator(halvex_server_core::HalvexServer *server, QObject *parent);

    UserAuthResult authenticate(HttpRequestContext *context);

private:
    UserAuthResult authenticateBearer(const QString &token);
    UserAuthResult authenticateBasic(const QString &credentials);

    halvex_server_core::HalvexServer *m_server;
    QRegularExpression m_headerPattern;
};

} // namespace http_request_processor_impl
