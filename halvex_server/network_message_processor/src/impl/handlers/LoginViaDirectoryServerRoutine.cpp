/*
 * Authenticates a user against the directory server in a fixed order of steps. An admin session is
 * bound first, then the user is searched for by the configured attribute, and a bind as that entry
 * checks the password. The password's stored form is computed on the thread pool, and the local
 * user is synchronised from the entry. The login then passes, with its throttle try, to a
 * local-database routine under the entry's lower-cased name. m_isFinished guards every late
 * callback. finish() settles the try, reports, and deletes the routine.
 */
#include "impl/handlers/LoginViaDirectoryServerRoutine.h"

#include "DirectoryServerSession.h"
#include "DirectoryServerUserSynchronizerUtil.h"
#include "HalvexServer.h"
#include "ThreadPoolWork.h"
#include "UserSession.h"
#include "impl/handlers/LoginViaLocalDatabaseRoutine.h"

#include "LdapClient.h"
#include "LdapSearchEqualityMatchFilter.h"
#include "LdapSearchResults.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyChangedEngineEvent.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "server_properties/DirectoryServerOptions.h"
#include "storage/StorageFailureGuard.h"
#include "users/User.h"
#include "users/UserPassword.h"

#include <QDebug>

namespace network_message_processor_impl {

using halvex_server_core::DirectoryServerSession;
using persistent_data_entities::DirectoryServerOptions;

namespace {

// Passed to the search as its time limit, in seconds.
constexpr int kUserSearchTimeLimitSeconds = 8;

} // namespace

LoginViaDirectoryServerRoutine::LoginViaDirectoryServerRoutine(
    const client_server_protocol::LoginRequest &loginRequest,
    halvex_server_core::HalvexServer *server, const QHostAddress &peerAddress, QObject *parent)
    : LoginRoutine(loginRequest, server, peerAddress, parent)
{
    // Engine events end the login if the directory options change while it runs.
    connect(server->engine(), &engine::Engine::engineEvent, this,
            &LoginViaDirectoryServerRoutine::onEngineEvent);
}

void LoginViaDirectoryServerRoutine::start()
{
    // The directory is contacted only after the throttle admits the try.
    askForPasswordCheck();
}

void LoginViaDirectoryServerRoutine::onAdmission()
{
    // Ended while it waited (new directory options): nothing was checked.
    if (m_isFinished) {
        loginTry().withdraw();
        return;
    }
    // A try that is not admitted is reported as wrong credentials. finish() then calls fail() on
    // it.
    if (!loginTry().isAdmitted()) {
        // Reported in a later turn, as every directory login is.
        QMetaObject::invokeMethod(
            this, [this] { finish(LoginResponseStatus::DirectoryServerInvalidCredentialsError); },
            Qt::QueuedConnection);
        return;
    }
    const DirectoryServerOptions options
        = server()->engine()->serverPropertyEngine()->directoryServerOptions();
    // Options are read again here, so the admin session uses the settings current at admission,
    // not those in force at the start.
    m_adminSession = new DirectoryServerSession(server()->engine(), options.adminDn(),
                                                options.adminPassword(), this);
    connect(m_adminSession->ldapClient(), &LdapClient::stateChanged, this,
            &LoginViaDirectoryServerRoutine::onDirectoryServerAdminSessionStateChanged);
}

void LoginViaDirectoryServerRoutine::onDirectoryServerAdminSessionStateChanged()
{
    // The routine reacts to every state change of the admin connection. Failure states end the
    // login, and only Bound moves it on.
    switch (m_adminSession->ldapClient()->state()) {
    case LdapClient::Disconnected:
    case LdapClient::Error:
        finish(LoginResponseStatus::DirectoryServerUnavailableError);
        return;
    case LdapClient::BindFailed:
        finish(LoginResponseStatus::DirectoryServerMisconfigurationError);
        return;
    // Connected is an intermediate state, so it has to wait for the bind result.
    case LdapClient::Connected:
        return;
    case LdapClient::Bound:
        startUserSearch();
        return;
    }
}

void LoginViaDirectoryServerRoutine::startUserSearch()
{
    const DirectoryServerOptions options
        = server()->engine()->serverPropertyEngine()->directoryServerOptions();
    // The filter matches the configured attribute exactly against the UTF-8 user name, and only
    // the attributes the synchronizer needs are read.
    LdapSearchResults *results = m_adminSession->ldapClient()->search(LdapSearchParameters(
        options.baseDnForUserAuth(), LdapSearchScope::WholeSubtree, LdapDerefAliases::DerefAlways,
        0, kUserSearchTimeLimitSeconds, false,
        QSharedPointer<LdapSearchEqualityMatchFilter>::create(options.attrNameForUserAuth(),
                                                              loginRequest().userName().toUtf8()),
        halvex_server_core::DirectoryServerUserSynchronizerUtil::ldapAttributeNamesToRead(
            server()->engine())));
    // None, one or more is all the login needs to know: a directory that
    // never stops listing entries costs it nothing.
    results->stopAfterEntries(2);
    connect(results, &LdapSearchResults::stateChanged, this,
            &LoginViaDirectoryServerRoutine::onDirectoryServerUserSearchResultsStateChanged);
}

void LoginViaDirectoryServerRoutine::onDirectoryServerUserSearchResultsStateChanged()
{
    const auto *results = qobject_cast<LdapSearchResults *>(sender());
    // Late or repeated state changes are ignored once the login has ended or the user's bind has
    // begun.
    if (!results || m_isFinished || m_userSession)
        return;
    const QString attribute = server()
                                  ->engine()
                                  ->serverPropertyEngine()
                                  ->directoryServerOptions()
                                  .attrNameForUserAuth();
    // Used only in log lines.
    const QString query = attribute + QLatin1Char('=') + loginRequest().userName();
    const auto fail = [&](const QString &logLine, LoginResponseStatus status) {
        qDebug().noquote() << logLine + query;
        finish(status);
    };
    const QString searchFailure = QStringLiteral("Directory Server search failure, search query: ");
    // Any state other than Finished counts as a search failure.
    if (results->state() != LdapSearchResults::Finished)
        return fail(searchFailure, LoginResponseStatus::DirectoryServerUserSearchError);
    QList<LdapEntry> entries;
    for (const LdapEntry &entry : results->entries()) {
        if (DirectoryServerSession::isUserEntry(entry))
            entries.append(entry);
    }
    // A search cut short listed two entries; only a complete one tells that
    // a user is missing or unique.
    if (results->isCutShort() || entries.size() > 1)
        return fail(QStringLiteral("Directory Server search found duplicates, search query: "),
                    LoginResponseStatus::DirectoryServerDuplicateUsersError);
    // Checked after the duplicate test, so a search cut short by the two-entry stop is reported as
    // duplicates even when its result code is not Success.
    if (results->result().code() != LdapResultCode::Success)
        return fail(searchFailure, LoginResponseStatus::DirectoryServerUserSearchError);
    // Only entries recognised as user entries count. A search that returns only other entries is
    // "no such user".
    if (entries.isEmpty())
        return fail(QStringLiteral("Directory Server search empty, search query: "),
                    LoginResponseStatus::NoSuchUserError);
    const LdapEntry &entry = entries.first();
    // The local user name is the attribute's first value, lower-cased. It can differ in case from
    // the name that was typed.
    m_localUserName = QString::fromUtf8(entry.attribute(attribute).values().value(0)).toLower();
    // Binding as the entry's DN with the given password is what checks the password.
    m_userSession = new DirectoryServerSession(server()->engine(), entry.dn(),
                                               loginRequest().password(), this);
    m_userSession->setLdapAttributes(entry.attributes());
    connect(m_userSession->ldapClient(), &LdapClient::stateChanged, this,
            &LoginViaDirectoryServerRoutine::onDirectoryServerUserSessionStateChanged);
}

void LoginViaDirectoryServerRoutine::onDirectoryServerUserSessionStateChanged()
{
    switch (m_userSession->ldapClient()->state()) {
    case LdapClient::Disconnected:
    case LdapClient::Error:
        finish(LoginResponseStatus::DirectoryServerUnavailableError);
        return;
    case LdapClient::BindFailed:
        finish(LoginResponseStatus::DirectoryServerInvalidCredentialsError);
        return;
    case LdapClient::Connected:
        return;
    case LdapClient::Bound:
        hashPassword();
        return;
    }
}

// The bind proved the password; storing it costs a slow hash (and keeping
// the stored one a slow check), made on the thread pool.
void LoginViaDirectoryServerRoutine::hashPassword()
{
    // The routine may have ended while the bind was under way.
    if (m_isFinished)
        return;
    using persistent_data_entities::UserPassword;
    // The SHA-1 form is kept for the synchronizer, and the pool work receives its own copy.
    m_passwordSha1
        = persistent_data_entities::User::passwordHashFromPassword(loginRequest().password());
    // For a user that is not yet local, this is the hash of a null user.
    const QString stored
        = server()->engine()->userEngine()->findUserByUserName(m_localUserName).passwordHash();
    connect(&m_passwordHashing, &QFutureWatcherBase::finished, this,
            &LoginViaDirectoryServerRoutine::onPasswordHashed);
    // The captures are by value, so the pool thread reads no member. When the existing stored form
    // already matches, it is kept unchanged.
    halvex_server_core::startOnThreadPool(&m_passwordHashing, [sha1 = m_passwordSha1, stored] {
        return UserPassword::matchesSha1(sha1, stored) ? stored
                                                       : UserPassword::storedFormOfSha1(sha1);
    });
}

void LoginViaDirectoryServerRoutine::onPasswordHashed()
{
    if (m_isFinished)
        return;
    halvex_server_core::DirectoryServerUserSynchronizerUtil synchronizer(
        server()->engine(), m_localUserName, m_passwordSha1, m_userSession->ldapAttributes(),
        m_passwordHashing.result());
    bool isSynced = false;
    // A storage failure is logged by the guard and reported as UnknownError.
    if (!storage::runUnlessStorageFails("bringing a directory user up to date",
                                        [&] { isSynced = synchronizer.sync(); })) {
        finish(LoginResponseStatus::UnknownError);
        return;
    }
    // sync() returning false means the directory name could not become a local user.
    if (!isSynced) {
        finish(LoginResponseStatus::DirectoryServerUnsupportedUserNameError);
        return;
    }
    handOverToLocalRoutine();
}

void LoginViaDirectoryServerRoutine::handOverToLocalRoutine()
{
    // Set before the handover, so later engine events or callbacks cannot finish this routine,
    // while it stays alive to forward the report.
    m_isFinished = true;
    const client_server_protocol::LoginRequest &request = loginRequest();
    // The same request, but with the local user name.
    auto *localRoutine = new LoginViaLocalDatabaseRoutine(
        client_server_protocol::LoginRequest(
            request.requestId(), m_localUserName, request.password(), request.clientType(),
            request.clientDeviceToken(), request.isClientSignedByProductionCertificate()),
        server(), peerAddress(), this);
    // The local routine reports later; this one stays until then to pass it on.
    connect(localRoutine, &LoginRoutine::done, this,
            [this](const client_server_protocol::LoginResponse &loginResponse,
                   halvex_server_core::UserSession *userSessionOrNullptr) {
                emit done(loginResponse, userSessionOrNullptr);
                deleteLater();
            });
    // The try is moved over, so the throttle is not asked a second time for the same login.
    localRoutine->startAdmitted(std::move(loginTry()));
}

// New directory options while the login waits: the login is no longer about
// the directory the options name.
void LoginViaDirectoryServerRoutine::onEngineEvent(const engine::EngineEvent &event)
{
    if (event.type() != engine::EngineEventType::ServerPropertyChanged)
        return;
    // The static cast is safe only because the event type was checked first.
    const auto &changed = static_cast<const engine::ServerPropertyChangedEngineEvent &>(event);
    if (changed.serverProperty().type()
        == persistent_data_entities::ServerPropertyType::DirectoryServerOptions)
        finish(LoginResponseStatus::DirectoryServerUnavailableError);
}

void LoginViaDirectoryServerRoutine::finish(LoginResponseStatus status)
{
    if (m_isFinished)
        return;
    m_isFinished = true;
    // Only wrong credentials and an unknown user count against the throttle. Directory and storage
    // errors withdraw the try instead.
    if (status == LoginResponseStatus::DirectoryServerInvalidCredentialsError
        || status == LoginResponseStatus::NoSuchUserError)
        loginTry().fail();
    else
        loginTry().withdraw();
    // Every failure reports without a session. deleteLater lets the emit finish before the routine
    // goes.
    emit done(failure(status), nullptr);
    deleteLater();
}

} // namespace network_message_processor_impl

#include "moc_LoginViaDirectoryServerRoutine.cpp"
