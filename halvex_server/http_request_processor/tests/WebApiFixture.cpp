/*
 * Sends Web API requests through curl with -i, so head and body arrive together on standard
 * output. It parses them into a WebAnswer and skips interim answers. Static helpers turn the three
 * kinds of credentials and a cookie jar into curl arguments, which get, post and the login helpers
 * add to the request. renewedToken goes through a binary-protocol test client instead, to get a
 * Web API access token.
 */
#include "WebApiFixture.h"

#include "messages/sessions/RenewWebApiAccessTokenRequest.h"
#include "messages/sessions/RenewWebApiAccessTokenResponse.h"

#include <QJsonDocument>

using client_server_protocol::RenewWebApiAccessTokenRequest;
using client_server_protocol::RenewWebApiAccessTokenResponse;

QList<QByteArray> WebApiFixture::WebAnswer::headers(const QByteArray &name) const
{
    QList<QByteArray> values;
    // Both sides are lowercased and the prefix ends in a colon, so "content-type" matches
    // "Content-Type: application/json" but not a longer header name that merely starts the same
    // way.
    const QByteArray prefix = name.toLower() + ':';
    for (const QByteArray &line : headerLines) {
        if (line.toLower().startsWith(prefix))
            values.append(line.mid(prefix.size()).trimmed());
    }
    return values;
}

WebApiFixture::WebAnswer WebApiFixture::webRequest(const QStringList &arguments)
{
    const CurlRun run = runCurl(QStringList {"-i"} + arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    WebAnswer answer;
    QByteArray rest = run.out;
    // Interim answers come first, each with a head of its own.
    do {
        // A blank line ends each head; without one the output holds no complete head, and the
        // answer is returned as it stands.
        const qsizetype headEnd = rest.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            ADD_FAILURE() << "No answer head in: " << run.out.constData();
            return answer;
        }
        // Lines are split on '\n' alone and keep their '\r' until trimmed below. The status is the
        // second space-separated field, e.g. 100 in "HTTP/1.1 100 Continue", which sends the loop
        // on to the next head.
        answer.headerLines = rest.left(headEnd).split('\n');
        rest = rest.mid(headEnd + 4);
        const QList<QByteArray> statusLine = answer.headerLines.takeFirst().split(' ');
        answer.status = statusLine.value(1).toInt();
    } while (answer.status / 100 == 1);
    for (QByteArray &line : answer.headerLines)
        line = line.trimmed();
    answer.body = rest;
    answer.json = QJsonDocument::fromJson(rest).object();
    return answer;
}

WebApiFixture::WebAnswer WebApiFixture::get(const QString &path, const QStringList &credentials)
{
    return webRequest(credentials + QStringList {url(path)});
}

WebApiFixture::WebAnswer WebApiFixture::post(const QString &path, const QByteArray &jsonBody,
                                             const QStringList &credentials)
{
    return webRequest(credentials
                      + QStringList {"-H", "Content-Type: application/json", "--data-binary",
                                     QString::fromUtf8(jsonBody), url(path)});
}

QStringList WebApiFixture::bearer(const QByteArray &hex)
{
    return {"-H", "Authorization: Bearer " + QString::fromLatin1(hex)};
}

QStringList WebApiFixture::basic(const QString &userName, const QString &password)
{
    return {"-u", userName + QLatin1Char(':') + password};
}

QStringList WebApiFixture::cookieJar(const QString &name)
{
    const QString path = tempPath() + QStringLiteral("/") + name + QStringLiteral(".jar");
    // The same file is read with -b and written with -c, so cookies set by one request go with the
    // next request that uses this jar.
    return {"-b", path, "-c", path};
}

QByteArray WebApiFixture::webLogin(const QString &userName, const QString &password,
                                   const QStringList &jar)
{
    // A failed login answers without userSessionId, so the chain ends in an empty array.
    return webLoginAnswer(userName, password, jar)
        .json.value(QLatin1String("userSessionId"))
        .toString()
        .toLatin1();
}

WebApiFixture::WebAnswer WebApiFixture::webLoginAnswer(const QString &userName,
                                                       const QString &password,
                                                       const QStringList &jar)
{
    const QJsonObject credentials {{"userName", userName}, {"password", password}};
    return post(QStringLiteral("/api/v1/login"),
                QJsonDocument(credentials).toJson(QJsonDocument::Compact), jar);
}

QByteArray WebApiFixture::renewedToken(halvex_test_client::TestClient &client, qint64 targetUserId,
                                       qint64 expireUtcMillis)
{
    client.send(
        RenewWebApiAccessTokenRequest(client.nextRequestId(), targetUserId, expireUtcMillis));
    const auto response = client.expectPassingOver<RenewWebApiAccessTokenResponse>();
    // Without a response of that type the result is empty, which callers can check as a failed
    // renewal.
    return response ? response->webApiAccessToken().toHex() : QByteArray();
}
