#pragma once

#include "HttpFixture.h"
#include "test_support/Sanitizers.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// Every credential is checked against this resource in the tests: it needs a
// login and has no effect.
inline const QString statusPath = QStringLiteral("/api/v1/status");
inline const QString wrongBearer = QStringLiteral("Wrong Bearer, please renew Web API Access Token");

// The Web API as curl speaks to it: answers parsed into status, headers and
// JSON, the three kinds of credentials as curl arguments, and Web logins.
class WebApiFixture : public HttpFixture
{
protected:
    void SetUp() override
    {
        HttpFixture::SetUp();
        SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    }

    struct WebAnswer
    {
        int status = 0;
        // "Name: value" as sent, in order.
        QList<QByteArray> headerLines;
        QByteArray body;
        QJsonObject json;

        // Every value of the header, its name compared ignoring case.
        QList<QByteArray> headers(const QByteArray &name) const;
        QString errorText() const { return json.value(QLatin1String("errorText")).toString(); }
    };

    // curl with the arguments and -i; a failed run fails the test.
    WebAnswer webRequest(const QStringList &arguments);
    WebAnswer get(const QString &path, const QStringList &credentials);
    WebAnswer post(const QString &path, const QByteArray &jsonBody, const QStringList &credentials);

    static QStringList bearer(const QByteArray &hex);
    static QStringList basic(const QString &userName, const QString &password);
    // curl's cookie jar of that name in the test's folder: read and written.
    QStringList cookieJar(const QString &name);

    // A Web login; the session id in hex, empty when it failed. With a jar,
    // the answer's cookie is kept there.
    QByteArray webLogin(const QString &userName, const QString &password,
                        const QStringList &jar = QStringList());
    // The same login's whole answer.
    WebAnswer webLoginAnswer(const QString &userName, const QString &password,
                             const QStringList &jar = QStringList());
    // A new Web API access token of the target user, asked for by the
    // client's user over the binary protocol; in hex.
    static QByteArray renewedToken(halvex_test_client::TestClient &client, qint64 targetUserId,
                                   qint64 expireUtcMillis);
};
