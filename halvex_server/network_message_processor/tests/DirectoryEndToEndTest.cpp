/*
 * End-to-end tests run the ProcessorFixture server against real slapd directories and a
 * misbehaving directory server, checking what directory logins and synchronisation runs do. A
 * logged-in local administrator configures the directory with SetDirectoryServerOptions requests.
 * Fresh handshaken clients then log in, and each test checks the LoginResponse status, the users
 * the engine stores, the log lines, and the counters the hostile server keeps. One slapd serves
 * the whole suite. Tests that must pause, change or replace a directory start their own server and
 * point the port at it. Because of the manual clock, time-outs and later synchronisation runs come
 * only when a test advances it.
 */
#include "HostileDirectoryServer.h"
#include "ProcessorFixture.h"
#include "SlapdServer.h"

#include "messages/server_administration/SetDirectoryServerOptionsRequest.h"
#include "messages/server_administration/SetDirectoryServerOptionsResponse.h"
#include "messages/sessions/LoginRequest.h"
#include "messages/sessions/LoginResponse.h"

#include "engine/Engine.h"
#include "engine/EngineEvent.h"
#include "engine/UserEngine.h"
#include "engine/UserPictureEngine.h"
#include "LdapClient.h"
#include "server_properties/DirectoryServerOptions.h"
#include "users/User.h"
#include "users/UserPicture.h"
#include "users/UserPassword.h"

#include "prime/Clock.h"
#include "prime/GreenTimerContext.h"
#include "prime/ManualClock.h"
#include "test_support/WaitUntil.h"
#include "test_support/Sanitizers.h"

#include <QCoreApplication>
#include <QSslConfiguration>

#include <functional>

using namespace client_server_protocol;
using persistent_data_entities::DirectoryFieldMapping;
using persistent_data_entities::DirectoryServerOptions;
using persistent_data_entities::User;
using persistent_data_entities::UserPassword;
using persistent_data_entities::UserProperties;
using persistent_data_entities::UserPropertyKey;
using persistent_data_entities::UserStatus;
using test_support::waitUntil;

namespace {

// The parts of DirectoryServerOptions that cases vary. Every other option is fixed in configure().
struct DirectorySettings
{
    // Zero here; settings() fills in the shared slapd's plain LDAP port.
    quint16 port = 0;
    bool isSsl = false;
    // The administrator credentials and base DN default to the suite slapd's own values, so only
    // cases that want a misconfiguration change them.
    QString adminDn = SlapdServer::adminDn();
    QString adminPassword = SlapdServer::adminPassword();
    QString baseDn = SlapdServer::baseDn();
    // Login tests keep this false, so any local user they find was created by a login and not by a
    // run.
    bool isUserSyncEnabled = false;
};

// The server of ProcessorFixture and the suite's slapd; the directory is
// configured as an administrator does, with a SetDirectoryServerOptions
// request of a logged-in administrator. Time stands still unless a test
// advances it: response time-outs and the synchronisation period come only
// when asked for.
class DirectoryEndToEndTest : public ProcessorFixture
{
protected:
    // The period the server actually uses: tests advance the manual clock by this to bring the
    // next run, even though configure() asks for 1000 ms.
    static constexpr qint64 kSyncPeriodMillis = 30000;

    // The server object always exists after this, so SetUp can read its error() and
    // TearDownTestSuite can delete it in either case.
    static void SetUpTestSuite()
    {
        s_slapd = new SlapdServer();
        // Started for nothing where SetUp skips every case.
        s_isStarted = !test_support::isUnderThreadSanitizer && s_slapd->start();
    }

    static void TearDownTestSuite()
    {
        delete s_slapd;
        s_slapd = nullptr;
    }

    // The order matters. The sanitizer skip comes before the s_isStarted assertion, because under
    // ThreadSanitizer slapd was never started and the assertion would fail. The root user must be
    // stored before its login, and m_root must be logged in before any configure() call.
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
        ASSERT_TRUE(s_isStarted) << qPrintable(s_slapd->error());
        createUser(QStringLiteral("root"), QStringLiteral("r-secret"), true);
        // Waits for the root user's write to settle before logging in with it.
        settleDataSync();
        m_root = loggedInClient(QStringLiteral("root"), QStringLiteral("r-secret"));
        ASSERT_TRUE(m_root);
    }

    // Drops the administrator's client before ProcessorFixture tears down the server it is
    // connected to.
    void TearDown() override
    {
        m_root.reset();
        ProcessorFixture::TearDown();
    }

    // A fresh copy each time: a case edits only its own copy, so one row's changes never leak into
    // the next.
    DirectorySettings settings() const
    {
        DirectorySettings settings;
        settings.port = s_slapd->ldapPort();
        return settings;
    }

    // "TITLE" is in capitals on purpose. ANameInAnyCaseIsOneLocalAccount expects the entry's title
    // to arrive anyway, so attribute names must match without regard to case. jpegPhoto feeds the
    // picture the synchronisation test compares with largePhoto().
    static DirectoryFieldMapping mapping()
    {
        DirectoryFieldMapping mapping;
        mapping.setAttributeName(UserPropertyKey::FirstName, "givenName");
        mapping.setAttributeName(UserPropertyKey::LastName, "sn");
        mapping.setAttributeName(UserPropertyKey::Title, "TITLE");
        mapping.setAttributeName(UserPropertyKey::EmailAddresses, "mail");
        mapping.setAttributeName(UserPropertyKey::PhoneNumbers, "telephoneNumber");
        mapping.setAttributeName(UserPropertyKey::UserAvatar, "jpegPhoto");
        return mapping;
    }

    // Sends the options as root and requires the request to pass. Sending the same options twice
    // changes nothing on the server, so a test that needs a restart must change a value.
    void configure(const DirectorySettings &s)
    {
        // The "uid" attribute holds the login name, and 1000 is the requested synchronisation
        // period in milliseconds.
        const DirectoryServerOptions options(true, HostPort("127.0.0.1", s.port), s.isSsl,
                                             s.adminDn, s.adminPassword, s.baseDn, "uid",
                                             s.isUserSyncEnabled, 1000, mapping());
        m_root->send(SetDirectoryServerOptionsRequest(m_root->nextRequestId(), options, true));
        ASSERT_TRUE(m_root->expectPassingOver<SetDirectoryServerOptionsResponse>());
    }

    // Each login uses its own new connection. The result is null when the handshake fails or no
    // response comes, which callers assert against.
    std::unique_ptr<LoginResponse> login(const QString &userName, const QString &password)
    {
        const auto client = handshakenClient();
        return client ? client->login(userName, password, 40000) : nullptr;
    }

    // Reads the engine's store directly, not through the protocol. The lookup is exact, so "Alice"
    // finds nothing once the account is stored as "alice".
    User user(const QString &userName) const
    {
        return m_engine->userEngine()->findUserByUserName(userName);
    }

    static SlapdServer *s_slapd;
    static bool s_isStarted;
    // Installed before the server exists, so every timer runs on it.
    ManualClock m_clock;
    // The logged-in administrator; configure() sends every options request through it.
    std::unique_ptr<halvex_test_client::TestClient> m_root;
};

SlapdServer *DirectoryEndToEndTest::s_slapd = nullptr;
bool DirectoryEndToEndTest::s_isStarted = false;

// One login row: configure edits the default settings before they are sent, and status is the
// answer expected.
struct DirectoryLoginCase
{
    const char *name;
    QString userName;
    QString password;
    std::function<void(DirectorySettings &)> configure;
    LoginResponseStatus::Value status;
};

// Walks each login status a directory can cause, reconfiguring before every row.
TEST_F(DirectoryEndToEndTest, DirectoryLoginsAnswerTheirStatus)
{
    const auto unchanged = [](DirectorySettings &) {
    };
    // carol has two entries in the shared directory, hence the duplicate error. A password of ""
    // must never reach a bind, so it is answered as wrong. Port 1 has no listener.
    const QList<DirectoryLoginCase> cases = {
        {"right password", "bob", "bobpw", unchanged, LoginResponseStatus::Success},
        {"wrong password", "bob", "alicepw", unchanged,
         LoginResponseStatus::DirectoryServerInvalidCredentialsError},
        {"empty password, never sent", "bob", "", unchanged,
         LoginResponseStatus::DirectoryServerInvalidCredentialsError},
        {"no such entry", "mallory", "x", unchanged, LoginResponseStatus::NoSuchUserError},
        {"a name in two places", "carol", "carolpw", unchanged,
         LoginResponseStatus::DirectoryServerDuplicateUsersError},
        {"a name the server cannot hold", QStringLiteral("zoë"), "zoepw", unchanged,
         LoginResponseStatus::DirectoryServerUnsupportedUserNameError},
        {"wrong administrator password", "bob", "bobpw",
         [](DirectorySettings &s) { s.adminPassword = "nope"; },
         LoginResponseStatus::DirectoryServerMisconfigurationError},
        {"search base missing", "bob", "bobpw",
         [](DirectorySettings &s) { s.baseDn = "ou=gone,dc=example,dc=org"; },
         LoginResponseStatus::DirectoryServerUserSearchError},
        {"nothing listening", "bob", "bobpw", [](DirectorySettings &s) { s.port = 1; },
         LoginResponseStatus::DirectoryServerUnavailableError},
        {"over TLS", "bob", "bobpw",
         [](DirectorySettings &s) {
             s.port = s_slapd->ldapsPort();
             s.isSsl = true;
         },
         LoginResponseStatus::Success},
    };
    // Trusts the slapd's CA so that the TLS row's certificate verifies; the original default is
    // put back after the loop.
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    const QSslConfiguration original = trusting;
    trusting.addCaCertificate(s_slapd->caCertificate());
    QSslConfiguration::setDefaultConfiguration(trusting);
    for (const DirectoryLoginCase &c : cases) {
        DirectorySettings s = settings();
        c.configure(s);
        configure(s);
        const auto response = login(c.userName, c.password);
        ASSERT_TRUE(response) << c.name;
        EXPECT_EQ(response->status(), c.status) << c.name;
        // A session id is given exactly when the status is Success.
        EXPECT_EQ(response->userSessionId().isEmpty(), c.status != LoginResponseStatus::Success)
            << c.name;
    }
    QSslConfiguration::setDefaultConfiguration(original);
    // The rejected non-ASCII name never became a local account.
    EXPECT_TRUE(user(QStringLiteral("zoë")).isNull());
}

// Three spellings of one directory name must map to a single local user.
TEST_F(DirectoryEndToEndTest, ANameInAnyCaseIsOneLocalAccount)
{
    configure(settings());
    const auto first = login("Alice", "alicepw");
    const auto second = login("alice", "alicepw");
    const auto third = login("ALICE", "alicepw");
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->status(), LoginResponseStatus::Success);
    EXPECT_EQ(second->status(), LoginResponseStatus::Success);
    EXPECT_EQ(third->status(), LoginResponseStatus::Success);
    EXPECT_EQ(first->userId(), second->userId());
    EXPECT_EQ(first->userId(), third->userId());
    const User alice = user("alice");
    EXPECT_EQ(alice.userId(), first->userId());
    // The account is stored under the lower-case form only.
    EXPECT_TRUE(user("Alice").isNull());
    EXPECT_TRUE(alice.properties().isUserFromDirectoryServer());
    EXPECT_EQ(alice.properties().firstName(), "Alice");
    // The mapping names "TITLE" in capitals.
    EXPECT_EQ(alice.properties().title(), "Engineer") << "attribute names ignore case";
    EXPECT_EQ(alice.properties().emailAddresses(), QStringList({"alice@example.org"}));
    // The three phone numbers of alice's slapd entry.
    EXPECT_EQ(alice.properties().phoneNumbers().size(), 3);
    // The local hash now matches the password the directory accepted.
    EXPECT_TRUE(UserPassword::matchesPassword("alicepw", alice.passwordHash()));
}

// This slapd accepts a bind with a DN and no password. So the only way to get an
// invalid-credentials answer is for the server itself to refuse the empty password, since a bind
// would have passed.
TEST_F(DirectoryEndToEndTest, AnUnauthenticatedBindIsNoLogin)
{
    SlapdServer lenient;
    // extraLdif is empty: the lenient server holds only the standard entries.
    ASSERT_TRUE(lenient.start({.allowUnauthenticatedBind = true, .extraLdif = {}}))
        << qPrintable(lenient.error());
    DirectorySettings s = settings();
    s.port = lenient.ldapPort();
    configure(s);
    const auto response = login("bob", "");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status(), LoginResponseStatus::DirectoryServerInvalidCredentialsError);
    // A refused login creates no local account.
    EXPECT_TRUE(user("bob").isNull());
}

// A bind with the user's password is a password check like the local one:
// past the bound of wrong ones for a name from an address, a login is
// answered as a wrong password, before the directory is asked at all (a
// directory that does not answer shows it). Other names are asked.
TEST_F(DirectoryEndToEndTest, PastTheBoundTheDirectoryIsNotAsked)
{
    configure(settings());
    // Uses up the burst of wrong passwords for bob from this client address.
    for (int i = 0; i < m_server->settings().loginThrottleLimits().burstTries; ++i) {
        const auto response = login("bob", "wrong");
        ASSERT_TRUE(response);
        ASSERT_EQ(response->status(), LoginResponseStatus::DirectoryServerInvalidCredentialsError);
    }
    // With nothing listening, a login that reaches the directory answers Unavailable. bob getting
    // InvalidCredentials therefore proves the throttle answered without asking the directory,
    // while alice still reaches it.
    DirectorySettings nothingListening = settings();
    nothingListening.port = 1;
    configure(nothingListening);
    const auto bob = login("bob", "bobpw");
    const auto alice = login("alice", "alicepw");
    ASSERT_TRUE(bob && alice);
    EXPECT_EQ(bob->status(), LoginResponseStatus::DirectoryServerInvalidCredentialsError);
    EXPECT_EQ(alice->status(), LoginResponseStatus::DirectoryServerUnavailableError);
}

// Uses its own slapd so that pausing it leaves the shared one untouched.
TEST_F(DirectoryEndToEndTest, AStalledDirectoryOrNewOptionsEndTheLogin)
{
    SlapdServer stalled;
    ASSERT_TRUE(stalled.start()) << qPrintable(stalled.error());
    DirectorySettings s = settings();
    s.port = stalled.ldapPort();
    configure(s);
    // From here the stalled slapd stops answering, so a login's bind waits.
    stalled.pause();

    // New options while the login waits (storing the same ones changes
    // nothing, so the search base moves).
    const auto client = handshakenClient();
    ASSERT_TRUE(client);
    client->send(LoginRequest(client->nextRequestId(), "bob", "bobpw",
                              persistent_data_entities::ClientType::LinuxDesktop, QString(), true));
    // Waits until the login is actually inside its bind, so the new options arrive while it is
    // under way.
    ASSERT_TRUE(waitUntil([this] {
        return logs().countStartingWith(QtDebugMsg, "Directory Server binding, DN: ") >= 1;
    }));
    s.baseDn = "ou=people," + s.baseDn;
    configure(s);
    // Changing the options mid-login ends that login as Unavailable rather than leaving it
    // waiting.
    const auto changed = client->expectPassingOver<LoginResponse>();
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status(), LoginResponseStatus::DirectoryServerUnavailableError);

    // No answer at all: the response time-out ends it.
    const auto other = handshakenClient();
    ASSERT_TRUE(other);
    other->send(LoginRequest(other->nextRequestId(), "bob", "bobpw",
                             persistent_data_entities::ClientType::LinuxDesktop, QString(), true));
    // The second login has now reached its bind as well; the count includes the first one.
    ASSERT_TRUE(waitUntil([this] {
        return logs().countStartingWith(QtDebugMsg, "Directory Server binding, DN: ") >= 2;
    }));
    // Only the manual clock moves time, so the response time-out fires here and nowhere earlier.
    m_clock.advance(16000);
    const auto timedOut = other->expectPassingOver<LoginResponse>();
    ASSERT_TRUE(timedOut);
    EXPECT_EQ(timedOut->status(), LoginResponseStatus::DirectoryServerUnavailableError);
    // Lets the stalled slapd answer again before it goes out of scope.
    stalled.resume();
}

} // namespace

namespace {

// Counts the user and picture writes of the engine.
class UserWriteCounter
{
public:
    explicit UserWriteCounter(engine::Engine *engine)
    {
        m_connection = QObject::connect(
            engine, &engine::Engine::engineEvent, [this](const engine::EngineEvent &event) {
                const auto type = event.type();
                // Only these four event types count; any other engine event is ignored.
                if (type == engine::EngineEventType::UserCreated
                    || type == engine::EngineEventType::UserUpdated
                    || type == engine::EngineEventType::UserPictureChanged
                    || type == engine::EngineEventType::UserPictureDeleted)
                    ++m_count;
            });
    }
    ~UserWriteCounter() { QObject::disconnect(m_connection); }

    int count() const { return m_count; }

private:
    QMetaObject::Connection m_connection;
    int m_count = 0;
};

// One directory of its own, because the test deletes entries from it.
TEST_F(DirectoryEndToEndTest, SynchronisationCopiesRefreshesAndSuspends)
{
    SlapdServer directory;
    ASSERT_TRUE(directory.start()) << qPrintable(directory.error());
    // A third plain user, so that the reader's two entries below always miss one.
    ASSERT_TRUE(directory.runTool("ldapadd", {},
                                  "dn: uid=dave,ou=people,dc=example,dc=org\n"
                                  "objectClass: inetOrgPerson\n"
                                  "uid: dave\ncn: Dave Dean\nsn: Dean\n"))
        << qPrintable(directory.error());
    DirectorySettings s = settings();
    s.port = directory.ldapPort();
    s.isUserSyncEnabled = true;
    configure(s);
    // The first run comes on configure() itself, without advancing the clock.
    ASSERT_TRUE(waitUntil([this] { return !user("bob").isNull() && !user("alice").isNull(); }));
    const User bob = user("bob");
    EXPECT_TRUE(bob.properties().isUserFromDirectoryServer());
    EXPECT_EQ(bob.status(), UserStatus::Active);
    EXPECT_EQ(bob.properties().lastName(), "Baker");
    // The jpegPhoto attribute, mapped to UserAvatar, becomes bob's stored picture byte for byte.
    EXPECT_EQ(m_engine->userPictureEngine()->findUserPictureByUserId(bob.userId()).imageData(),
              SlapdServer::largePhoto());
    // One carol is kept and the duplicate is only warned about, once.
    EXPECT_FALSE(user("carol").isNull());
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, "Found duplicate userName records"), 1);
    EXPECT_EQ(
        logs().countStartingWith(QtWarningMsg, "Can't synchronize User from Directory Server"), 1)
        << "zoë";

    // The next period's run, after a deletion, suspends that user and
    // writes nothing else: unchanged entries stay as they are. The directory
    // lists entries in no fixed order, so the carol the first run did not
    // keep goes too, or the other one could win the next run.
    const QString droppedCarol = user("carol").properties().lastName() == "Cole"
        ? "uid=carol,ou=staff,dc=example,dc=org"
        : "uid=carol,ou=people,dc=example,dc=org";
    ASSERT_TRUE(directory.runTool("ldapdelete", {droppedCarol})) << qPrintable(directory.error());
    // Counting starts before alice's deletion and the next run, so the single expected write is
    // alice's suspension; unchanged entries add nothing.
    UserWriteCounter writes(m_engine);
    ASSERT_TRUE(directory.runTool("ldapdelete", {SlapdServer::personDn("Alice")}))
        << qPrintable(directory.error());
    // One full period brings the next run.
    m_clock.advance(kSyncPeriodMillis);
    ASSERT_TRUE(waitUntil([this] { return user("alice").status() == UserStatus::Suspended; }));
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(user("bob").status(), UserStatus::Active);
    // Local users are outside synchronisation and are never suspended by a run.
    EXPECT_EQ(user("root").status(), UserStatus::Active) << "not from the directory";

    // A search the directory cuts short (two of the four entries) suspends
    // nobody.
    s.adminDn = SlapdServer::readerDn();
    s.adminPassword = SlapdServer::readerPassword();
    configure(s);
    ASSERT_TRUE(waitUntil([this] {
        return logs().countStartingWith(QtDebugMsg, "Directory Server search failure") == 1;
    }));
    // A failed search suspends nobody, not even users the shortened result lacked.
    for (const char *name : {"bob", "carol", "dave"})
        EXPECT_EQ(user(name).status(), UserStatus::Active) << name;
    // Still just alice's suspension: the failed run wrote nothing.
    EXPECT_EQ(writes.count(), 1);
}

// The Silent server accepts a connection and never answers, so the first run hangs until new
// options replace it.
TEST_F(DirectoryEndToEndTest, NewOptionsDropARunUnderWay)
{
    HostileDirectoryServer stalled(HostileDirectoryServer::Mode::Silent);
    SlapdServer directory;
    ASSERT_TRUE(directory.start()) << qPrintable(directory.error());
    DirectorySettings s = settings();
    s.port = stalled.port();
    s.isUserSyncEnabled = true;
    configure(s);
    // The hung run holds exactly one connection.
    ASSERT_TRUE(waitUntil([&] { return stalled.openConnections() == 1; }));
    s.port = directory.ldapPort();
    configure(s);
    // The run against the real slapd completes while the other is still hanging.
    ASSERT_TRUE(waitUntil([this] { return !user("bob").isNull(); }));
    // The dropped run lets its connection go.
    EXPECT_TRUE(waitUntil([&] { return stalled.openConnections() == 0; }));
}

// configure() asks for a 1000 ms period, but the next run comes only after kSyncPeriodMillis.
TEST_F(DirectoryEndToEndTest, RunsComeNoMoreOftenThanEveryThirtySeconds)
{
    HostileDirectoryServer silent(HostileDirectoryServer::Mode::Silent);
    DirectorySettings s = settings();
    s.port = silent.port();
    s.isUserSyncEnabled = true;
    configure(s); // a period of 1 s asked for
    // The run that configure() starts opens the first connection.
    ASSERT_TRUE(waitUntil([&] { return silent.connectionsAccepted() == 1; }));
    // Timers fire on the first tick past their interval less half a tick.
    m_clock.advance(kSyncPeriodMillis - GreenTimerContext::kTickMillis);
    // Gives any wrongly early timer time to fire; none must.
    test_support::runEventLoopFor(10 * GreenTimerContext::kTickMillis);
    EXPECT_EQ(silent.connectionsAccepted(), 1);
    // With this tick the clock reaches the full period, and the second run connects.
    m_clock.advance(GreenTimerContext::kTickMillis);
    EXPECT_TRUE(waitUntil([&] { return silent.connectionsAccepted() == 2; }));
}

// One misbehaving mode and the login status it must yield.
struct HostileLoginCase
{
    const char *name;
    HostileDirectoryServer::Mode mode;
    LoginResponseStatus::Value status;
};

// The directory login asks a directory that misbehaves: it answers in time,
// binds as nobody it should not, holds nothing afterwards and leaves the
// directory's search ended.
TEST_F(DirectoryEndToEndTest, AHostileDirectoryGetsALoginNowhere)
{
    using Mode = HostileDirectoryServer::Mode;
    // Endless entries look like many users named bob, so the login fails as a duplicate. An entry
    // with no DN is skipped, which leaves no user at all.
    const QList<HostileLoginCase> cases = {
        {"endless entries", Mode::EndlessEntries,
         LoginResponseStatus::DirectoryServerDuplicateUsersError},
        {"a message of empty values", Mode::EmptyValuesFrame,
         LoginResponseStatus::DirectoryServerUnavailableError},
        {"an entry without a DN", Mode::EmptyDnEntry, LoginResponseStatus::NoSuchUserError},
    };
    for (const HostileLoginCase &c : cases) {
        HostileDirectoryServer hostile(c.mode);
        DirectorySettings s = settings();
        s.port = hostile.port();
        configure(s);
        const auto response = login("bob", "bobpw");
        ASSERT_TRUE(response) << c.name;
        EXPECT_EQ(response->status(), c.status) << c.name;
        // Exactly one search per login, with no retries.
        EXPECT_EQ(hostile.searchesReceived(), 1) << c.name;
        EXPECT_TRUE(waitUntil([&] { return hostile.areSearchesStopped(); })) << c.name;
        // Only the administrator DN was bound, never a DN the hostile server supplied.
        EXPECT_EQ(hostile.boundDns(), QStringList({SlapdServer::adminDn()})) << c.name;
        // Every byte of the shared search-result budget is released after the login.
        EXPECT_TRUE(waitUntil([] { return LdapClient::sharedSearchResultsHeld() == 0; }))
            << c.name;
        EXPECT_TRUE(user("bob").isNull()) << c.name;
    }
    // Only the empty-DN row logs this warning, once.
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg,
                                       "Skipping Directory Server entry with an empty DN"),
              1);
}

// One misbehaving mode, the log line it must produce, and dora's status afterwards.
struct HostileSyncCase
{
    const char *name;
    HostileDirectoryServer::Mode mode;
    // What the run logs when it meets the directory's fault.
    QtMsgType logType;
    QString logLine;
    // Only a complete search of no user entries leaves dora out.
    UserStatus::Value doraStatus;
};

TEST_F(DirectoryEndToEndTest, AHostileDirectoryCostsTheSynchronisationNothing)
{
    using Mode = HostileDirectoryServer::Mode;
    // 262144 is 256 * 1024, the budget set below.
    const QList<HostileSyncCase> cases = {
        {"endless entries", Mode::EndlessEntries, QtCriticalMsg,
         "LDAP search results of every search over the shared budget of 262144 bytes (",
         UserStatus::Active},
        {"a message of empty values", Mode::EmptyValuesFrame, QtCriticalMsg,
         "LDAP message of more than 1048576 values refused (", UserStatus::Active},
        {"an entry without a DN", Mode::EmptyDnEntry, QtWarningMsg,
         "Skipping Directory Server entry with an empty DN", UserStatus::Suspended},
    };
    // Saved so that the process-wide budget is restored after the loop.
    const qint64 budget = LdapClient::sharedSearchResultsBudget();
    // Small, so that the endless stream meets it soon under a sanitizer too.
    LdapClient::setSharedSearchResultsBudget(256 * 1024);
    for (const HostileSyncCase &c : cases) {
        // dora is stored as a directory user before each row, so a run that wrongly treated a
        // failed search as complete would suspend her.
        UserProperties fromDirectory;
        fromDirectory.setUserFromDirectoryServer(true);
        const qint64 now = Clock::current().utcMillis();
        m_engine->userEngine()->createUser(
            User(m_engine->userEngine()->nextUserId(), "dora", UserPassword::storedFormOfPassword("x"),
                 UserStatus::Active, false, fromDirectory, now, now));
        HostileDirectoryServer hostile(c.mode);
        DirectorySettings s = settings();
        s.port = hostile.port();
        s.isUserSyncEnabled = true;
        configure(s);
        // Waits for this row's own log line; the count is 1 because the logs are cleared after
        // each row.
        ASSERT_TRUE(waitUntil([&] { return logs().countStartingWith(c.logType, c.logLine) == 1; }))
            << c.name;
        // Only the empty-DN row completes a search, with no user entries, so only there is dora
        // suspended.
        EXPECT_TRUE(waitUntil([&] { return user("dora").status() == c.doraStatus; })) << c.name;
        EXPECT_TRUE(waitUntil([&] { return hostile.areSearchesStopped(); })) << c.name;
        EXPECT_TRUE(waitUntil([] { return LdapClient::sharedSearchResultsHeld() == 0; }))
            << c.name;
        // Nothing the hostile server sent became a user.
        EXPECT_TRUE(user("bob").isNull()) << c.name;
        // Off again, and dora gone, for the next row.
        s.isUserSyncEnabled = false;
        configure(s);
        m_engine->userEngine()->deleteUser(user("dora").userId());
        // Clears the logs so the next row's count starts from zero.
        logs().clear();
    }
    // Puts back the budget saved above.
    LdapClient::setSharedSearchResultsBudget(budget);
}

} // namespace
