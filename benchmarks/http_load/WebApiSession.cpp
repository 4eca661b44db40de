/*
 * Logs in as the administrator with one curl POST at construction and keeps the session id taken
 * from the JSON answer. Further curl runs then issue authenticated GETs against the same server,
 * so the server must outlive the session.
 */
#include "WebApiSession.h"

#include "ServedProcess.h"
#include "ToolRun.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr int curlTimeoutMs = 60000;
// The administrator that a fresh storage starts with.
const QString administratorLogin = QStringLiteral(R"({"userName": "admin", "password": "kepno"})");

} // namespace

WebApiSession::WebApiSession(const ServedProcess &server)
    : m_server(server)
{
    const ToolOutput login = runTool(
            QStringLiteral("curl"),
            {QStringLiteral("-ksS"), QStringLiteral("-H"), QStringLiteral("Content-Type: application/json"),
             QStringLiteral("--data"), administratorLogin, server.url(QStringLiteral("/api/v1/login"))},
            curlTimeoutMs);
    // A non-JSON answer or a missing field gives an empty id, which makes isValid false and fills
    // the error text.
    m_userSessionIdHex = QJsonDocument::fromJson(login.out)
                                 .object()
                                 .value(QLatin1String("userSessionId"))
                                 .toString();
    if (m_userSessionIdHex.isEmpty())
        m_errorString = QString::fromUtf8(login.err + login.out).simplified();
}

QString WebApiSession::authorizationHeader() const
{
    return QStringLiteral("Authorization: Bearer ") + m_userSessionIdHex;
}

QByteArray WebApiSession::get(const QString &path) const
{
    const ToolOutput answer = runTool(QStringLiteral("curl"),
                                      {QStringLiteral("-ksSf"), QStringLiteral("-H"), authorizationHeader(),
                                       m_server.url(path)},
                                      curlTimeoutMs);
    // "-f" makes curl fail on HTTP error statuses, so error pages come back empty rather than as a
    // body.
    return answer.finished && answer.exitCode == 0 ? answer.out : QByteArray();
}
