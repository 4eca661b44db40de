#include "impl/UserAuthenticator.h"

#include "impl/HalvexUserSessionIdCookie.h"
#include "impl/SecretHex.h"

#include "HalvexServer.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"
#include "UserSessionPool.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "server_properties/WebApiAccessTokens.h"
#include "users/UserPassword.h"

#include "prime/Clock.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"

#include <QCryptographicHash>
#include <QDebug>

namespace http_request_processor_impl {

using persistent_data_entities::User;
using persistent_data_entities::UserPassword;
using persistent_data_entities::UserStatus;

namespace {

// The owner of a session or token, who must still be an active user.
UserAuthResult activeUser(engine::UserEngine *users, qint64 userId, const QByteArray &userSessionId)
{
    const User user = users->findUserByUserId(userId);
    if (user.isNull())
        return UserAuthResult(UserAuthResult::Unauthorized, engine::userNotFoundText(userId));
    if (user.status() != UserStatus::Active) {
        return UserAuthResult(UserAuthResult::Unauthorized,
                              QStringLiteral("User status must be active for user ")
                                  + user.userName());
    }
    return UserAuthResult(user, userSessionId);
}

} // namespace

UserAuthenticator::UserAuthenticator(halvex_server_core::HalvexServer *server, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_headerPattern(QStringLiteral(R"(^\s*(\w+)\s+([^\r\n]+)$)"))
{
    m_headerPattern.optimize();
}

UserAuthResult UserAuthenticator::authenticate(HttpRequestContext *context)
{
    const HttpRequest &request = *context->request();
    const QString authorization = request.headers().value(QStringLiteral("Authorization"));
    if (authorization.isEmpty()) {
        const HalvexUserSessionIdCookie cookie = HalvexUserSessionIdCookie::getFrom(request);
        if (cookie.userSessionId().isEmpty()) {
            return UserAuthResult(
                UserAuthResult::BadRequest,
                QStringLiteral(
                    "The Authorization HTTP-header or HalvexUserSessionId cookie expected"));
        }
        return authenticateBearer(QString::fromLatin1(cookie.userSessionId().toHex()));
    }

    const QRegularExpressionMatch match = m_headerPattern.match(authorization);
    if (!match.hasMatch()) {
        return UserAuthResult(UserAuthResult::BadRequest,
                              QStringLiteral("Malformed the Authorization HTTP-header value"));
    }
    const QString scheme = match.captured(1);
    if (scheme.compare(QLatin1String("Bearer"), Qt::CaseInsensitive) == 0)
        return authenticateBearer(match.captured(2));
    if (scheme.compare(QLatin1String("Basic"), Qt::CaseInsensitive) == 0)
        return authenticateBasic(match.captured(2));
    return UserAuthResult(UserAuthResult::BadRequest,
                          QStringLiteral("Unsupported Authorization scheme: ") + scheme);
}

// A live session first (a hash lookup, and using it keeps it alive), else an
// access token, known by its SHA-1 only and refused once expired.
UserAuthResult UserAuthenticator::authenticateBearer(const QString &token)
{
    const QByteArray hex = token.toUtf8();
    QByteArray bytes;
    if (!decodeSecretHex(hex, &bytes)) {
        qCritical().noquote() << "Wrong hexEncoded Bearer of" << hex.size() << "bytes";
        return UserAuthResult(UserAuthResult::BadRequest,
                              QStringLiteral("The Bearer must be in hex format"));
    }

    halvex_server_core::UserSession *session = m_server->userSessionPool()->userSessionById(bytes);
    // A session that is ending (logged out, expired) counts as gone already.
    if (session && !session->isEnding()) {
        session->userSessionExpirer()->touch();
        return activeUser(m_server->engine()->userEngine(), session->userId(),
                          session->userSessionId());
    }

    const QByteArray tokenHash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    const qint64 userId
        = m_server->engine()->serverPropertyEngine()->webApiAccessTokens().userIdByTokenHash(
            tokenHash, Clock::current().utcMillis());
    if (userId == -1) {
        return UserAuthResult(UserAuthResult::Unauthorized,
                              QStringLiteral("Wrong Bearer, please renew Web API Access Token"));
    }
    return activeUser(m_server->engine()->userEngine(), userId, QByteArray());
}

// User name and password split at the first colon: a user name holds none,
// a password may.
UserAuthResult UserAuthenticator::authenticateBasic(const QString &credentials)
{
    const QByteArray decoded = QByteArray::fromBase64(credentials.toUtf8());
    const qsizetype colon = decoded.indexOf(':');
    if (colon < 0) {
        return UserAuthResult(UserAuthResult::Unauthorized,
                              QStringLiteral("Invalid authentication parameters"));
    }
    const QString userName = QString::fromUtf8(decoded.left(colon));
    const QString password = QString::fromUtf8(decoded.mid(colon + 1));
    const QString quotedName = QLatin1Char('"') + userName + QLatin1Char('"');

    const User user = m_server->engine()->userEngine()->findUserByUserName(userName);
    if (user.isNull())
        return UserAuthResult(UserAuthResult::Unauthorized,
                              QStringLiteral("No such user ") + quotedName);
    if (!UserPassword::matchesPassword(password, user.passwordHash()))
        return UserAuthResult(UserAuthResult::Unauthorized, QStringLiteral("Invalid password"));
    if (user.status() != UserStatus::Active) {
        return UserAuthResult(UserAuthResult::Unauthorized,
                              QStringLiteral("User status must be active for user ") + quotedName);
    }
    return UserAuthResult(user, QByteArray());
}

} // namespace http_request_processor_impl
