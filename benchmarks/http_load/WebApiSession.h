#pragma once

#include <QByteArray>
#include <QString>

class ServedProcess;

// A Web API session of the administrator that a fresh storage starts with,
// made by a login over curl, for the load runs of the JSON routes.
class WebApiSession
{
public:
    // Logs in; isValid() tells whether the server took the login.
    explicit WebApiSession(const ServedProcess &server);

    bool isValid() const { return !m_userSessionIdHex.isEmpty(); }
    // Why the login failed: curl's and the server's words.
    const QString &errorString() const { return m_errorString; }
    // The header line that authenticates as the session: "Authorization:
    // Bearer " and the session id in hex.
    QString authorizationHeader() const;
    // The body of a GET of path as the session; empty when the request failed.
    QByteArray get(const QString &path) const;

private:
    const ServedProcess &m_server;
    QString m_userSessionIdHex;
    QString m_errorString;
};
