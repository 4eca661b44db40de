/*
 * Runs the LDAP client against a real slapd started once for the suite, with every fixture test
 * run twice through a bool parameter: plain TCP on ldapPort, then TLS on ldapsPort. SetUpTestSuite
 * starts the server and makes Qt's process-wide default SSL configuration also trust the server's
 * CA, keeping the original so that TearDownTestSuite can put it back. Each test parents its
 * clients to m_owner, which TearDown frees before the log capture is torn down, and waits on state
 * changes through waitUntil. A separate test without the fixture starts its own slapd and checks
 * that TLS fails when the CA is unknown or the host name is not in the certificate.
 */
#include "ClientProbe.h"
#include "SlapdServer.h"

#include "LdapClient.h"
#include "LdapOperationResult.h"
#include "LdapSearchEqualityMatchFilter.h"
#include "LdapSearchPresentFilter.h"
#include "LdapSearchResults.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/WaitUntil.h"
#include "test_support/Sanitizers.h"

#include <QProcess>
#include <QSslConfiguration>

#include <memory>

using test_support::waitUntil;

namespace {

// One slapd for the suite; each test makes its own clients. Runs once over
// plain TCP and once over TLS.
class LdapClientSlapdTest : public test_support::LogCapturingTest,
                            public ::testing::WithParamInterface<bool>
{
protected:
    static void SetUpTestSuite()
    {
        // The SlapdServer object is always made, so SetUp can report its error when start fails.
        s_slapd = new SlapdServer();
        // Started for nothing where SetUp skips every case.
        s_isStarted = !test_support::isUnderThreadSanitizer && s_slapd->start();
        if (s_isStarted) {
            // The original default is kept so TearDownTestSuite can restore it; every client made
            // after this trusts the test CA.
            s_defaultTls = new QSslConfiguration(QSslConfiguration::defaultConfiguration());
            QSslConfiguration trusting = *s_defaultTls;
            trusting.addCaCertificate(s_slapd->caCertificate());
            QSslConfiguration::setDefaultConfiguration(trusting);
        }
    }

    static void TearDownTestSuite()
    {
        // The original default is only saved when the server started, and only then is it
        // restored.
        if (s_defaultTls)
            QSslConfiguration::setDefaultConfiguration(*s_defaultTls);
        delete s_defaultTls;
        s_defaultTls = nullptr;
        delete s_slapd;
        s_slapd = nullptr;
    }

    void SetUp() override
    {
        LogCapturingTest::SetUp();
        // The skip runs before the assertion, so a ThreadSanitizer run, where s_isStarted is
        // false, shows as skipped rather than failed.
        SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
        ASSERT_TRUE(s_isStarted) << qPrintable(s_slapd->error());
        // Parent of every client the test creates; resetting it in TearDown deletes them all.
        m_owner = std::make_unique<QObject>();
    }

    void TearDown() override
    {
        m_owner.reset();
        LogCapturingTest::TearDown();
    }

    bool isTls() const { return GetParam(); }
    // The TLS run uses the server's ldaps port with TLS from the start.
    quint16 port() const { return isTls() ? s_slapd->ldapsPort() : s_slapd->ldapPort(); }

    // A client taken as far as the bind goes; check its state.
    LdapClient *bound(const QString &dn, const QString &password)
    {
        LdapClient *client = LdapClient::create(m_owner.get());
        client->connect("127.0.0.1", port(), isTls());
        // Waits to leave Disconnected. If that ends in anything but Connected, such as Error, the
        // client is returned unbound so the caller sees that state.
        if (!waitUntil([client] { return client->state() != LdapClient::Disconnected; })
            || client->state() != LdapClient::Connected)
            return client;
        client->bind(dn, password);
        // The wait ends at Bound or BindFailed; its own result is ignored because callers check
        // the state.
        waitUntil([client] { return client->state() != LdapClient::Connected; });
        return client;
    }

    LdapClient *admin() { return bound(SlapdServer::adminDn(), SlapdServer::adminPassword()); }

    // Whole-subtree search; the 8 is the time limit in seconds that the wire tests also rely on.
    static LdapSearchParameters search(const QString &baseDn,
                                       const QSharedPointer<LdapSearchFilter> &filter,
                                       const QStringList &attributes = {})
    {
        return LdapSearchParameters(baseDn, LdapSearchScope::WholeSubtree,
                                    LdapDerefAliases::DerefAlways, 0, 8, false, filter,
                                    attributes);
    }

    static bool finished(LdapSearchResults *results)
    {
        // False for a null results object, which is what a refused search returns, as well as for
        // a timeout or a Failed search.
        return results && waitUntil([results] {
                   return results->state() != LdapSearchResults::InProgress;
               }) && results->state() == LdapSearchResults::Finished;
    }

    static LdapResult resultOf(LdapOperationResult *operation)
    {
        // A null operation or one that never leaves InProgress gives a default LdapResult, whose
        // code then fails the caller's comparison.
        if (!operation
            || !waitUntil([operation] { return operation->state() != LdapSearchResults::InProgress; }))
            return {};
        return operation->result();
    }

    static SlapdServer *s_slapd;
    static bool s_isStarted;
    // Made after the application object, as TLS needs it.
    static QSslConfiguration *s_defaultTls;
    std::unique_ptr<QObject> m_owner;
};

SlapdServer *LdapClientSlapdTest::s_slapd = nullptr;
bool LdapClientSlapdTest::s_isStarted = false;
QSslConfiguration *LdapClientSlapdTest::s_defaultTls = nullptr;

TEST_P(LdapClientSlapdTest, BindsSucceedOnlyWithTheRightPassword)
{
    struct Case
    {
        QString dn;
        QString password;
        LdapClient::State state;
    };
    // The lowercase "alice" DN binds too, and an empty DN with an empty password binds
    // anonymously.
    const QList<Case> cases = {
        {SlapdServer::adminDn(), SlapdServer::adminPassword(), LdapClient::Bound},
        {SlapdServer::personDn("Alice"), "alicepw", LdapClient::Bound},
        {SlapdServer::personDn("alice"), "alicepw", LdapClient::Bound},
        {SlapdServer::personDn("Alice"), "wrong", LdapClient::BindFailed},
        {SlapdServer::personDn("nobody"), "alicepw", LdapClient::BindFailed},
        {SlapdServer::personDn("Alice"), "", LdapClient::BindFailed},
        {"", "", LdapClient::Bound}, // anonymous
    };
    for (const Case &c : cases) {
        LdapClient *client = bound(c.dn, c.password);
        EXPECT_EQ(client->state(), c.state) << qPrintable(c.dn + " / " + c.password);
    }
    // Two, not three, InvalidCredentials lines: the empty password with a DN fails in the client
    // without a request being sent, as the wire test ADnWithoutPasswordIsNeverSent shows.
    EXPECT_EQ(logs().countStartingWith(
                  QtDebugMsg, "LDAP bind error, result: m_code=InvalidCredentials (49)"),
              2);
    // Every case makes its own client, so there is one connect line per case, seven in all.
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, isTls() ? "Encrypted connection: 127.0.0.1:"
                                                          : "Connected to: 127.0.0.1:"),
              int(cases.size()));
}

// Asks the ldapsearch tool for the same entries as a reference: simple anonymous bind over plain
// LDAP, unwrapped LDIF, and "1.1" so only DN lines come back. "dn::" lines carry base64 and are
// decoded.
QStringList dnsFromLdapsearch(quint16 port, const QString &filter)
{
    QProcess process;
    process.start("ldapsearch", {"-x", "-LLL", "-o", "ldif-wrap=no", "-H",
                                 QStringLiteral("ldap://127.0.0.1:%1/").arg(port), "-b",
                                 SlapdServer::baseDn(), filter, "1.1"});
    process.waitForFinished(30000);
    QStringList dns;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("dn: "))
            dns.append(QString::fromUtf8(line.mid(4)));
        else if (line.startsWith("dn:: "))
            dns.append(QString::fromUtf8(QByteArray::fromBase64(line.mid(5))));
    }
    return dns;
}

TEST_P(LdapClientSlapdTest, ASubtreeSearchGivesEveryEntryInWireOrder)
{
    LdapClient *client = admin();
    ASSERT_EQ(client->state(), LdapClient::Bound);
    // The attribute list asks for "UID" in capitals; the server answers with its own spelling,
    // which is checked below.
    LdapSearchResults *results = client->search(
        search(SlapdServer::baseDn(), QSharedPointer<LdapSearchPresentFilter>::create("uid"),
               {"UID", "mail", "jpegPhoto", "telephoneNumber"}));
    ASSERT_TRUE(finished(results));
    EXPECT_EQ(results->result().code(), LdapResultCode::Success);

    QStringList dns;
    for (const LdapEntry &entry : results->entries())
        dns.append(entry.dn());
    // Compared in order against ldapsearch, always over the plain port, so the client must keep
    // the order in which entries arrived.
    EXPECT_EQ(dns, dnsFromLdapsearch(s_slapd->ldapPort(), "(uid=*)"));
    EXPECT_EQ(dns.size(), 5);

    QHash<QString, LdapEntry> byDn;
    for (const LdapEntry &entry : results->entries())
        byDn.insert(entry.dn(), entry);
    const LdapEntry alice = byDn.value(SlapdServer::personDn("Alice"));
    EXPECT_EQ(alice.attribute("uid").name(), "uid") << "the server's spelling";
    EXPECT_EQ(alice.attribute("mail").values(),
              QList<QByteArray>({"alice@example.org", "alice.archer@example.org"}));
    // Looked up as "telephonenumber" though requested as "telephoneNumber", so attribute lookup
    // ignores case.
    EXPECT_EQ(alice.attribute("telephonenumber").values().size(), 3);
    EXPECT_TRUE(alice.attribute("jpegPhoto").isNull());
    EXPECT_EQ(byDn.value(SlapdServer::personDn("bob")).attribute("jpegPhoto").values(),
              QList<QByteArray>({SlapdServer::largePhoto()}));
}

TEST_P(LdapClientSlapdTest, EqualityFiltersCarryTheValueAsBytes)
{
    struct Case
    {
        QByteArray value;
        QStringList dns;
    };
    // Rows: uid matching ignores case ("ALICE"), a UTF-8 value matches, and carol appears in two
    // branches. "*" and "alice)(uid=*" are sent as plain bytes and match nothing.
    const QList<Case> cases = {
        {"ALICE", {SlapdServer::personDn("Alice")}},
        {QStringLiteral("zoë").toUtf8(), {SlapdServer::personDn(QStringLiteral("zoë"))}},
        {"carol", {SlapdServer::personDn("carol"), "uid=carol,ou=staff,dc=example,dc=org"}},
        {"*", {}}, // an asterisk is a value here, never a wildcard
        {"alice)(uid=*", {}},
    };
    LdapClient *client = admin();
    for (const Case &c : cases) {
        LdapSearchResults *results = client->search(search(
            SlapdServer::baseDn(), QSharedPointer<LdapSearchEqualityMatchFilter>::create("uid", c.value)));
        ASSERT_TRUE(finished(results)) << c.value.constData();
        QStringList dns;
        for (const LdapEntry &entry : results->entries())
            dns.append(entry.dn());
        // Both lists are sorted because this test does not check the order of entries.
        dns.sort();
        QStringList expected = c.dns;
        expected.sort();
        EXPECT_EQ(dns, expected) << c.value.constData();
    }
}

TEST_P(LdapClientSlapdTest, ReferralsAreSkippedAndLimitsReported)
{
    LdapClient *client = admin();
    LdapSearchResults *all = client->search(
        search(SlapdServer::baseDn(), QSharedPointer<LdapSearchPresentFilter>::create("objectClass")));
    ASSERT_TRUE(finished(all));
    EXPECT_EQ(all->result().code(), LdapResultCode::Success);
    // The objectClass search also returns a search reference (tag 0x73), which the client logs
    // once as unhandled and skips without failing the search.
    EXPECT_EQ(criticalCountStartingWith("Unhandled LDAPMessage: 73"), 1);

    LdapClient *reader = bound(SlapdServer::readerDn(), SlapdServer::readerPassword());
    LdapSearchResults *limited = reader->search(
        search(SlapdServer::baseDn(), QSharedPointer<LdapSearchPresentFilter>::create("uid")));
    ASSERT_TRUE(finished(limited));
    // The reader account is held to two entries by the server: the search ends in
    // SizeLimitExceeded and still keeps both entries.
    EXPECT_EQ(limited->result().code(), LdapResultCode::SizeLimitExceeded);
    EXPECT_EQ(limited->entries().size(), 2);

    LdapSearchResults *missing = client->search(
        search("ou=nowhere,dc=example,dc=org", QSharedPointer<LdapSearchPresentFilter>::create("uid")));
    ASSERT_TRUE(finished(missing));
    EXPECT_EQ(missing->result().code(), LdapResultCode::NoSuchObject);
}

TEST_P(LdapClientSlapdTest, EntriesAreAddedChangedMovedComparedAndDeleted)
{
    LdapClient *client = admin();
    ASSERT_EQ(client->state(), LdapClient::Bound);
    // The Plain and Tls runs share one server, so each uses its own uid.
    const QString uid = isTls() ? "tls-dave" : "dave";
    const QString dn = SlapdServer::personDn(uid);
    const QString movedDn = QStringLiteral("uid=%1,ou=staff,dc=example,dc=org").arg(uid + "2");
    const QList<LdapAttribute> attributes = {
        LdapAttribute("objectClass", {"inetOrgPerson"}), LdapAttribute("uid", {uid.toUtf8()}),
        LdapAttribute("cn", {"Dave"}), LdapAttribute("sn", {"Doe"})};

    EXPECT_EQ(resultOf(client->add(dn, attributes)).code(), LdapResultCode::Success);
    EXPECT_EQ(resultOf(client->add(dn, attributes)).code(), LdapResultCode::EntryAlreadyExists);
    EXPECT_EQ(resultOf(client->compare(dn, "sn", "Doe")).code(), LdapResultCode::CompareTrue);
    EXPECT_EQ(resultOf(client->compare(dn, "sn", "Roe")).code(), LdapResultCode::CompareFalse);

    // Operation numbers follow LDAP's modify operations: 2 replaces sn, 0 adds two mail values, 1
    // deletes d@x, leaving sn Roe and mail e@x.
    EXPECT_EQ(resultOf(client->modify(dn, {{2, LdapAttribute("sn", {"Roe"})},
                                           {0, LdapAttribute("mail", {"d@x", "e@x"})},
                                           {1, LdapAttribute("mail", {"d@x"})}}))
                  .code(),
              LdapResultCode::Success);
    EXPECT_EQ(resultOf(client->compare(dn, "sn", "Roe")).code(), LdapResultCode::CompareTrue);
    EXPECT_EQ(resultOf(client->compare(dn, "mail", "e@x")).code(), LdapResultCode::CompareTrue);
    EXPECT_EQ(resultOf(client->compare(dn, "mail", "d@x")).code(), LdapResultCode::CompareFalse);

    // deleteoldrdn is true and the new superior is ou=staff, so the entry moves and its old uid
    // value is removed.
    EXPECT_EQ(resultOf(client->modifyDN(dn, "uid=" + uid + "2", true, "ou=staff,dc=example,dc=org"))
                  .code(),
              LdapResultCode::Success);
    EXPECT_EQ(resultOf(client->compare(dn, "sn", "Roe")).code(), LdapResultCode::NoSuchObject);
    EXPECT_EQ(resultOf(client->compare(movedDn, "uid", (uid + "2").toUtf8())).code(),
              LdapResultCode::CompareTrue);
    EXPECT_EQ(resultOf(client->compare(movedDn, "uid", uid.toUtf8())).code(),
              LdapResultCode::CompareFalse)
        << "the old RDN value was deleted";

    EXPECT_EQ(resultOf(client->deleteEntry(movedDn)).code(), LdapResultCode::Success);
    EXPECT_EQ(resultOf(client->deleteEntry(movedDn)).code(), LdapResultCode::NoSuchObject);

    // The server answers an unbind by closing the connection.
    client->unbind();
    // unbind expects no reply, so the state is still Connected until the server closes the socket.
    EXPECT_EQ(client->state(), LdapClient::Connected);
    ASSERT_TRUE(waitUntil([client] { return client->state() == LdapClient::Disconnected; }));

    LdapClient *reader = bound(SlapdServer::readerDn(), SlapdServer::readerPassword());
    // The reader has no write access, so the add fails on the server with
    // InsufficientAccessRights.
    EXPECT_EQ(resultOf(reader->add(dn, attributes)).code(),
              LdapResultCode::InsufficientAccessRights);
}

TEST_P(LdapClientSlapdTest, AStoppedDirectoryIsAnError)
{
    LdapClient *client = LdapClient::create(m_owner.get());
    // Port 1 is expected to have no listener; 2 is used instead if the server happens to hold 1.
    client->connect("127.0.0.1", s_slapd->ldapPort() == 1 ? 2 : 1, isTls());
    ASSERT_TRUE(waitUntil([client] { return client->state() == LdapClient::Error; }));
    EXPECT_EQ(criticalCountStartingWith("Error Connection refused, connection: 127.0.0.1:1"), 1);
}

TEST(LdapClientTlsTrustTest, CertificatesOutsideTheTrustStoreAreRefused)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    test_support::LogCapture logs;
    SlapdServer slapd;
    ASSERT_TRUE(slapd.start()) << qPrintable(slapd.error());
    struct Case
    {
        const char *name;
        QString host;
        bool trustTestCa;
    };
    const QList<Case> cases = {
        {"unknown CA", "127.0.0.1", false},
        {"name not in the certificate", "localhost", true},
    };
    // Each row installs its own default configuration, and the original is restored after the
    // loop.
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    for (const Case &c : cases) {
        QSslConfiguration configuration = original;
        if (c.trustTestCa)
            configuration.addCaCertificate(slapd.caCertificate());
        QSslConfiguration::setDefaultConfiguration(configuration);
        QObject owner;
        LdapClient *client = LdapClient::create(&owner);
        ClientProbe probe(client);
        client->connect(c.host, slapd.ldapsPort(), true);
        EXPECT_TRUE(waitUntil([client] { return client->state() != LdapClient::Disconnected; }))
            << c.name;
        // Only Error is recorded: a failed handshake never reports Connected.
        EXPECT_EQ(probe.states(), QList<LdapClient::State>({LdapClient::Error})) << c.name;
        EXPECT_EQ(logs.countStartingWith(QtCriticalMsg, "Rejected SSL Errors: "), 1) << c.name;
        logs.clear();
    }
    QSslConfiguration::setDefaultConfiguration(original);
}

// Names the two instances Plain and Tls instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(PlainAndTls, LdapClientSlapdTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "Tls" : "Plain";
                         });

} // namespace
