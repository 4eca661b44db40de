#include "impl/UserAuthenticator.h"

#include "impl/HalvexUserSessionIdCookie.h"
#include "impl/RequestPeerAddress.h"
#include "impl/SecretHex.h"

#include "AdmissionTicket.h"
#include "HalvexServer.h"
#include "LoginThrottle.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"
#include "UserSessionPool.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "server_properties/WebApiAccessTokens.h"
#include "users/UserPassword.h"

#include "ThreadPoolWork.h"

#include "prime/Clock.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"

#include <QCryptographicHash>
#include <QDebug>

#include <memory>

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

// The HTTP server's connection owns its requests' contexts.
QObject *connectionOf(HttpRequestContext *context)
{
    return context->parent() ? context->parent() : context;
}

QString quoted(const QString &userName)
{
    return QLatin1Char('"') + userName + QLatin1Char('"');
}

} // namespace

UserAuthenticator::UserAuthenticator(halvex_server_core::HalvexServer *server, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_headerPattern(QStringLiteral(R"(^\s*(\w+)\s+([^\r\n]+)$)"))
{
    m_headerPattern.optimize();
}

void UserAuthenticator::authenticate(HttpRequestContext *context, Outcome outcome)
{
    QObject *connection = connectionOf(context);
    const auto lane = m_lanes.find(connection);
    if (lane != m_lanes.end()) {
        lane->waiting.append(Pending{context, std::move(outcome)});
        return;
    }
    decide(connection, Pending{context, std::move(outcome)});
}

void UserAuthenticator::decide(QObject *connection, const Pending &pending)
{
    if (const std::optional<UserAuthResult> result = authenticateNow(connection, pending))
        deliver(pending, *result);
}

// A connection that brought valid credentials counts no more among those
// that have not.
void UserAuthenticator::deliver(const Pending &pending, const UserAuthResult &result)
{
    if (result.errorCode() == UserAuthResult::NoError)
        AdmissionTicket::giveBackOf(pending.context->request()->device());
    pending.outcome(result);
}

std::optional<UserAuthResult> UserAuthenticator::authenticateNow(QObject *connection,
                                                                 const Pending &pending)
{
    const HttpRequest &request = *pending.context->request();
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
        return authenticateBasic(match.captured(2), connection, pending);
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
// a password may. A user name that does not exist costs the same check as a
// wrong password, against a stand-in, so that the time of the answer does
// not tell it apart; a try the login throttle refuses is answered as a
// wrong password is, unchecked.
std::optional<UserAuthResult> UserAuthenticator::authenticateBasic(const QString &credentials,
                                                                   QObject *connection,
                                                                   const Pending &pending)
{
    const QByteArray decoded = QByteArray::fromBase64(credentials.toUtf8());
    const qsizetype colon = decoded.indexOf(':');
    if (colon < 0) {
        return UserAuthResult(UserAuthResult::Unauthorized,
                              QStringLiteral("Invalid authentication parameters"));
    }
    const BasicTry basicTry{QString::fromUtf8(decoded.left(colon)),
                            peerAddressOf(*pending.context)};
    const QString password = QString::fromUtf8(decoded.mid(colon + 1));
    std::optional<halvex_server_core::LoginTry> decided = m_server->loginThrottle()->startTry(
        basicTry.userName, basicTry.peerAddress, connection,
        [this, connection, pending, basicTry, password](halvex_server_core::LoginTry loginTry) {
            onAdmission(connection, pending, basicTry, password, std::move(loginTry));
        });
    if (!decided) {
        openLane(connection);
        return std::nullopt;
    }
    if (!decided->isAdmitted())
        return checkedBasicUser(basicTry, QString(), false);
    startPasswordCheck(connection, pending, basicTry, password, std::move(*decided));
    return std::nullopt;
}

// A try that waited for the throttle. Its request may have gone meanwhile
// (the connection's requests go with it): then nothing is checked.
void UserAuthenticator::onAdmission(QObject *connection, const Pending &pending,
                                    const BasicTry &basicTry, const QString &password,
                                    halvex_server_core::LoginTry loginTry)
{
    if (!pending.context) {
        loginTry.withdraw();
        resumeLane(connection);
        return;
    }
    if (loginTry.isAdmitted()) {
        startPasswordCheck(connection, pending, basicTry, password, std::move(loginTry));
        return;
    }
    pending.outcome(checkedBasicUser(basicTry, QString(), false));
    resumeLane(connection);
}

void UserAuthenticator::openLane(QObject *connection)
{
    if (!m_lanes.contains(connection))
        m_lanes.insert(connection, Lane{});
    connect(connection, &QObject::destroyed, this, &UserAuthenticator::dropLane,
            Qt::UniqueConnection);
}

// The try goes with the check and ends with it, also when the connection
// has gone meanwhile: the check ran, so it counts.
void UserAuthenticator::startPasswordCheck(QObject *connection, const Pending &pending,
                                           const BasicTry &basicTry, const QString &password,
                                           halvex_server_core::LoginTry loginTry)
{
    const QString storedHash
        = m_server->engine()->userEngine()->findUserByUserName(basicTry.userName).passwordHash();
    auto *check = new QFutureWatcher<bool>(this);
    openLane(connection);
    m_lanes[connection].check = check;
    auto heldTry = std::make_shared<halvex_server_core::LoginTry>(std::move(loginTry));
    connect(check, &QFutureWatcherBase::finished, this,
            [this, connection, check, pending, basicTry, storedHash, heldTry] {
                check->deleteLater();
                const UserAuthResult result
                    = checkedBasicUser(basicTry, storedHash, check->result());
                if (result.errorCode() == UserAuthResult::NoError)
                    heldTry->succeed();
                else
                    heldTry->fail();
                const auto lane = m_lanes.constFind(connection);
                if (lane == m_lanes.cend() || lane->check != check)
                    return;
                if (pending.context)
                    deliver(pending, result);
                resumeLane(connection);
            });
    halvex_server_core::startOnThreadPool(check, [password, storedHash] {
        return UserPassword::matchesPassword(password, storedHash);
    });
}

// A wrong password is told before an inactive account, so that the status
// of an account is known only to whoever knows its password.
UserAuthResult UserAuthenticator::checkedBasicUser(const BasicTry &basicTry,
                                                   const QString &checkedHash, bool matches) const
{
    const User user = m_server->engine()->userEngine()->findUserByUserName(basicTry.userName);
    if (user.isNull())
        return UserAuthResult(UserAuthResult::Unauthorized,
                              QStringLiteral("No such user ") + quoted(basicTry.userName));
    if (!matches || user.passwordHash() != checkedHash)
        return UserAuthResult(UserAuthResult::Unauthorized, QStringLiteral("Invalid password"));
    if (user.status() != UserStatus::Active) {
        return UserAuthResult(UserAuthResult::Unauthorized,
                              QStringLiteral("User status must be active for user ")
                                  + quoted(basicTry.userName));
    }
    return UserAuthResult(user, QByteArray());
}

// The waiting requests are decided in order until one starts a check of
// its own; the rest wait for that one.
void UserAuthenticator::resumeLane(QObject *connection)
{
    QList<Pending> waiting = m_lanes.take(connection).waiting;
    while (!waiting.isEmpty()) {
        const Pending next = waiting.takeFirst();
        // Its connection has gone, its context is about to.
        if (!next.context || !next.context->request()->device())
            continue;
        decide(connection, next);
        const auto lane = m_lanes.find(connection);
        if (lane != m_lanes.end()) {
            lane->waiting = waiting;
            return;
        }
    }
}

// The check's result would find no one to answer; it still ends its try.
void UserAuthenticator::dropLane(QObject *connection)
{
    m_lanes.remove(connection);
}

} // namespace http_request_processor_impl
