#pragma once

#include "impl/UserAuthResult.h"

#include "LoginTry.h"

#include <QFutureWatcher>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>

#include <functional>
#include <optional>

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
//
// A Basic password is checked against the deliberately slow stored hash on
// the thread pool, never on the thread that serves every connection: wrong
// passwords sent by anyone cost that thread nothing. Each check asks the
// server's login throttle first, for the user name and the peer's address,
// as on the other login roads: it is counted as it starts, and a right one
// is given back. A check whose connection closes meanwhile runs to its end
// and is counted as well. A connection has at most one such check running
// (or waiting for the throttle); its requests that come meanwhile wait for
// it and are then decided in their order, so their effects keep the order
// they were sent in. The HTTP server stops reading a connection at its
// limit of unanswered requests, which bounds what waits.
class UserAuthenticator : public QObject
{
public:
    using Outcome = std::function<void(const UserAuthResult &result)>;

    UserAuthenticator(halvex_server_core::HalvexServer *server, QObject *parent);

    // Calls outcome once with who the request comes from, or why it is
    // refused; never when the request's connection has gone first. Decided
    // before this returns unless a password check runs (then in a later
    // event-loop turn). The user is read again after a check: a password or
    // status changed meanwhile decides.
    void authenticate(HttpRequestContext *context, Outcome outcome);

private:
    struct Pending
    {
        QPointer<HttpRequestContext> context;
        Outcome outcome;
    };
    // Who a Basic check is for, by the login throttle's key.
    struct BasicTry
    {
        QString userName;
        QHostAddress peerAddress;
    };
    // The password check of a connection (null while it waits for the
    // throttle) and the requests waiting behind it.
    struct Lane
    {
        QFutureWatcher<bool> *check = nullptr;
        QList<Pending> waiting;
    };

    void decide(QObject *connection, const Pending &pending);
    void deliver(const Pending &pending, const UserAuthResult &result);
    // Empty when a password check has started.
    std::optional<UserAuthResult> authenticateNow(QObject *connection, const Pending &pending);
    UserAuthResult authenticateBearer(const QString &token);
    std::optional<UserAuthResult> authenticateBasic(const QString &credentials,
                                                    QObject *connection, const Pending &pending);
    void onAdmission(QObject *connection, const Pending &pending, const BasicTry &basicTry,
                     const QString &password, halvex_server_core::LoginTry loginTry);
    void startPasswordCheck(QObject *connection, const Pending &pending, const BasicTry &basicTry,
                            const QString &password, halvex_server_core::LoginTry loginTry);
    void openLane(QObject *connection);
    UserAuthResult checkedBasicUser(const BasicTry &basicTry, const QString &checkedHash,
                                    bool matches) const;
    void resumeLane(QObject *connection);
    void dropLane(QObject *connection);

    halvex_server_core::HalvexServer *m_server;
    QRegularExpression m_headerPattern;
    QHash<QObject *, Lane> m_lanes;
};

} // namespace http_request_processor_impl
