#include "ClientProbe.h"
#include "FakeDirectoryPeer.h"
#include "HexBytes.h"

#include "LdapClient.h"
#include "LdapOperationResult.h"
#include "LdapSearchPresentFilter.h"
#include "LdapSearchResults.h"

#include "prime/ManualClock.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/WaitUntil.h"

#include <memory>

using test_support::waitUntil;

namespace {

constexpr int kBindResponse = 1;
constexpr int kSearchResultDone = 5;
constexpr int kAddResponse = 9;

LdapSearchParameters everyone()
{
    return LdapSearchParameters("dc=x", LdapSearchScope::WholeSubtree,
                                LdapDerefAliases::DerefAlways, 0, 8, false,
                                QSharedPointer<LdapSearchPresentFilter>::create("uid"), {"uid"});
}

// A client connected to a fake peer; bindAndAnswer takes it to Bound.
class LdapClientWireTest : public test_support::LogCapturingTest
{
protected:
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        resetClient();
    }

    // A fresh client for the next row of a table.
    void resetClient()
    {
        m_probe.reset();
        m_owner = std::make_unique<QObject>();
        m_client = LdapClient::create(m_owner.get());
        m_probe = std::make_unique<ClientProbe>(m_client);
    }

    void TearDown() override
    {
        m_probe.reset();
        m_owner.reset();
        LogCapturingTest::TearDown();
    }

    void connectClient()
    {
        m_client->connect("127.0.0.1", m_peer.port(), false);
        ASSERT_TRUE(m_peer.waitForClient());
        ASSERT_TRUE(waitUntil([this] { return m_client->state() == LdapClient::Connected; }));
    }

    void bindAndAnswer()
    {
        connectClient();
        m_client->bind("cn=a", "pw");
        ASSERT_TRUE(m_peer.waitForReceived(1));
        m_peer.send(ldapResultResponse(1, kBindResponse, 0));
        ASSERT_TRUE(waitUntil([this] { return m_client->state() == LdapClient::Bound; }));
    }

    FakeDirectoryPeer m_peer;
    std::unique_ptr<QObject> m_owner;
    LdapClient *m_client = nullptr;
    std::unique_ptr<ClientProbe> m_probe;
};

TEST_F(LdapClientWireTest, NothingIsAcceptedBeforeItsState)
{
    m_client->bind("cn=a", "pw");
    m_client->unbind();
    EXPECT_EQ(m_client->search(everyone()), nullptr);
    EXPECT_EQ(m_client->add("cn=a", {LdapAttribute("cn", {"a"})}), nullptr);
    EXPECT_EQ(m_client->deleteEntry("cn=a"), nullptr);
    EXPECT_EQ(m_client->compare("cn=a", "cn", "a"), nullptr);
    EXPECT_EQ(m_client->modifyDN("cn=a", "cn=b", true, ""), nullptr);
    EXPECT_EQ(m_client->modify("cn=a", {{2, LdapAttribute("cn", {"b"})}}), nullptr);
    connectClient();
    EXPECT_EQ(m_client->search(everyone()), nullptr) << "not bound yet";
    m_client->connect("127.0.0.1", m_peer.port(), false);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_probe->states(), QList<LdapClient::State>({LdapClient::Connected}));
    EXPECT_TRUE(m_peer.received().isEmpty());
}

TEST_F(LdapClientWireTest, BindResponsesDecideTheState)
{
    struct Case
    {
        const char *name;
        QByteArray response;
        LdapClient::State state;
        const char *debugLine;
    };
    const QList<Case> cases = {
        {"success", ldapResultResponse(1, kBindResponse, 0), LdapClient::Bound, nullptr},
        {"invalid credentials", ldapResultResponse(1, kBindResponse, 49), LdapClient::BindFailed,
         "LDAP bind error, result: m_code=InvalidCredentials (49), m_dn=, "
         "m_diagnosticMessage=fake"},
        {"success with controls after it",
         hex("3014 020101 6107 0a0100 0400 0400 a006 3004 0402 3132"), LdapClient::Bound,
         nullptr},
        {"garbage before the response", QByteArray(3000, 0x01) + hex("0000")
                                            + ldapResultResponse(1, kBindResponse, 0),
         LdapClient::Bound, nullptr},
    };
    for (const Case &c : cases) {
        resetClient();
        FakeDirectoryPeer peer;
        m_client->connect("127.0.0.1", peer.port(), false);
        ASSERT_TRUE(peer.waitForClient());
        ASSERT_TRUE(waitUntil([this] { return m_client->state() == LdapClient::Connected; }));
        m_client->bind("cn=a", "pw");
        ASSERT_TRUE(peer.waitForReceived(20));
        EXPECT_EQ(peer.received().toHex(), hex("3012 020101 600d 020103 0404636e3d61 80027077").toHex());
        peer.send(c.response);
        EXPECT_TRUE(waitUntil([&] { return m_client->state() == c.state; })) << c.name;
        if (c.debugLine) {
            EXPECT_EQ(logs().countStartingWith(QtDebugMsg, c.debugLine), 1) << c.name;
        }
        EXPECT_EQ(m_probe->states(),
                  QList<LdapClient::State>({LdapClient::Connected, c.state}))
            << c.name;
    }
}

TEST_F(LdapClientWireTest, ASecondSuccessInBoundEmitsNothing)
{
    bindAndAnswer();
    m_peer.send(ldapResultResponse(1, kBindResponse, 0));
    m_peer.send(ldapResultResponse(1, kAddResponse, 0));
    const auto *results = m_client->search(everyone());
    ASSERT_TRUE(results);
    m_peer.send(ldapResultResponse(2, kSearchResultDone, 0));
    ASSERT_TRUE(waitUntil([&] { return results->state() == LdapSearchResults::Finished; }));
    EXPECT_EQ(m_probe->states(),
              QList<LdapClient::State>({LdapClient::Connected, LdapClient::Bound}));
}

TEST_F(LdapClientWireTest, ADnWithoutPasswordIsNeverSent)
{
    connectClient();
    m_client->bind("uid=alice,dc=x", "");
    EXPECT_EQ(m_client->state(), LdapClient::Connected) << "the outcome comes from the loop";
    ASSERT_TRUE(waitUntil([this] { return m_client->state() == LdapClient::BindFailed; }));
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(m_peer.received().isEmpty());
}

TEST_F(LdapClientWireTest, StreamsThatCanNeverBeReadEndInError)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QList<LdapClient::State> states;
    };
    const QByteArray success = ldapResultResponse(1, kBindResponse, 0);
    const QList<Case> cases = {
        {"four GiB declared", hex("3084 ffffffff 020101"),
         {LdapClient::Connected, LdapClient::Error}},
        {"indefinite length", hex("3080 020101 0000"), {LdapClient::Connected, LdapClient::Error}},
        {"a complete message, then an unreadable one", success + hex("3084 ffffffff"),
         {LdapClient::Connected, LdapClient::Bound, LdapClient::Error}},
    };
    for (const Case &c : cases) {
        resetClient();
        FakeDirectoryPeer peer;
        m_client->connect("127.0.0.1", peer.port(), false);
        ASSERT_TRUE(peer.waitForClient());
        ASSERT_TRUE(waitUntil([this] { return m_client->state() == LdapClient::Connected; }));
        m_client->bind("cn=a", "pw");
        peer.send(c.bytes);
        EXPECT_TRUE(waitUntil([this] { return m_client->state() == LdapClient::Error; })) << c.name;
        EXPECT_EQ(m_probe->states(), c.states) << c.name;
        EXPECT_EQ(criticalCountStartingWith("Unreadable LDAP message stream, connection: 127.0.0.1:"),
                  1)
            << c.name;
        logs().clear();
    }
}

TEST_F(LdapClientWireTest, RepliesSplitAtEveryByteAreReassembled)
{
    bindAndAnswer();
    const auto *results = m_client->search(everyone());
    ASSERT_TRUE(results);
    const QByteArray reference = hex("300c 020102 7307 0405 6c3a2f2f78");
    m_peer.sendByteByByte(ldapEntryResponse(2, "uid=b,dc=x", "uid", {"b"}) + reference
                          + ldapEntryResponse(2, "uid=a,dc=x", "UID", {"a", ""})
                          + ldapResultResponse(2, kSearchResultDone, 0));
    ASSERT_TRUE(waitUntil([&] { return results->state() == LdapSearchResults::Finished; }));
    ASSERT_EQ(results->entries().size(), 2);
    EXPECT_EQ(results->entries()[0].dn(), "uid=b,dc=x");
    EXPECT_EQ(results->entries()[1].attribute("uid").values(), QList<QByteArray>({"a", ""}));
    EXPECT_EQ(results->result().code(), LdapResultCode::Success);
    EXPECT_EQ(criticalCountStartingWith("Unhandled LDAPMessage: 73 07"), 1);
}

TEST_F(LdapClientWireTest, ADoneOtherThanSuccessIsKept)
{
    bindAndAnswer();
    const auto *results = m_client->search(everyone());
    m_peer.send(ldapEntryResponse(2, "uid=b,dc=x", "uid", {"b"})
                + ldapResultResponse(2, kSearchResultDone, 4));
    ASSERT_TRUE(waitUntil([&] { return results->state() == LdapSearchResults::Finished; }));
    EXPECT_EQ(results->entries().size(), 1);
    EXPECT_EQ(results->result().code(), LdapResultCode::SizeLimitExceeded);
}

TEST_F(LdapClientWireTest, AnUnreadableAnswerTimesOutIntoError)
{
    ManualClock clock;
    connectClient();
    m_client->bind("cn=a", "pw");
    m_peer.send(ldapResultResponse(1, kBindResponse, 9)); // no RFC code: a null message
    ASSERT_TRUE(waitUntil([this] { return logs().countStartingWith(QtCriticalMsg, "Wrong args.") == 1; }));
    clock.advance(14000);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 60);
    EXPECT_EQ(m_client->state(), LdapClient::Connected);
    clock.advance(1100);
    ASSERT_TRUE(waitUntil([this] { return m_client->state() == LdapClient::Error; }));
    EXPECT_EQ(criticalCountStartingWith("No LDAP response to message 1 in time, connection: "), 1);
}

TEST_F(LdapClientWireTest, ASearchWaitsItsTimeLimitOnTop)
{
    ManualClock clock;
    bindAndAnswer();
    const auto *results = m_client->search(everyone()); // time limit 8 s
    clock.advance(22000);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 60);
    EXPECT_EQ(results->state(), LdapSearchResults::InProgress);
    clock.advance(1100);
    ASSERT_TRUE(waitUntil([&] { return results->state() == LdapSearchResults::Failed; }));
    EXPECT_EQ(m_client->state(), LdapClient::Error);
}

TEST_F(LdapClientWireTest, AStalledTlsHandshakeTimesOut)
{
    ManualClock clock;
    m_client->connect("127.0.0.1", m_peer.port(), true);
    ASSERT_TRUE(m_peer.waitForClient());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    clock.advance(15100);
    ASSERT_TRUE(waitUntil([this] { return m_client->state() == LdapClient::Error; }));
    EXPECT_EQ(criticalCountStartingWith("Error The socket operation timed out., connection: 127.0.0.1:"),
              1);
    EXPECT_EQ(m_probe->states(), QList<LdapClient::State>({LdapClient::Error}));
}

TEST_F(LdapClientWireTest, ALostConnectionFailsEveryOutstandingResultOnce)
{
    bindAndAnswer();
    LdapSearchResults *search = m_client->search(everyone());
    LdapOperationResult *compare = m_client->compare("cn=a", "cn", "a");
    LdapOperationResult *add = m_client->add("cn=b", {LdapAttribute("cn", {"b"})});
    int searchChanges = 0;
    int compareChanges = 0;
    QObject::connect(search, &LdapSearchResults::stateChanged, [&] { ++searchChanges; });
    QObject::connect(compare, &LdapOperationResult::stateChanged, [&] { ++compareChanges; });
    // The add is answered under the compare's id: whichever result response
    // carries an id finishes that operation.
    m_peer.send(ldapResultResponse(4, kAddResponse, 68));
    ASSERT_TRUE(waitUntil([&] { return add->state() == LdapSearchResults::Finished; }));
    EXPECT_EQ(add->result().code(), LdapResultCode::EntryAlreadyExists);
    m_peer.close();
    ASSERT_TRUE(waitUntil([this] { return m_client->state() == LdapClient::Disconnected; }));
    EXPECT_EQ(search->state(), LdapSearchResults::Failed);
    EXPECT_EQ(compare->state(), LdapSearchResults::Failed);
    EXPECT_EQ(searchChanges, 1);
    EXPECT_EQ(compareChanges, 1);
    EXPECT_EQ(add->state(), LdapSearchResults::Finished);
}

TEST_F(LdapClientWireTest, AddAndModifyRefuseAttributesWithoutValues)
{
    bindAndAnswer();
    const qsizetype sent = m_peer.received().size();
    EXPECT_EQ(m_client->add("cn=a", {LdapAttribute("cn", {"a"}), LdapAttribute("sn", {})}),
              nullptr);
    EXPECT_EQ(criticalCountStartingWith("Can't do LDAP Add operation with empty LdapAttribute "
                                        "values, LdapAttribute name: sn"),
              1);
    EXPECT_EQ(m_client->modify("cn=a", {{1, LdapAttribute("mail", {})}}), nullptr);
    EXPECT_EQ(criticalCountStartingWith("Can't do LDAP MODIFY operation with empty LdapAttribute "
                                        "values, LdapAttribute name: mail"),
              1);
    // The refusals took no message id: the next request is message 2.
    ASSERT_TRUE(m_client->deleteEntry("cn=a"));
    ASSERT_TRUE(m_peer.waitForReceived(sent + 11));
    EXPECT_EQ(m_peer.received().mid(sent).toHex(), hex("3009 020102 4a04636e3d61").toHex());
}

struct HeldBytesCase
{
    const char *name;
    QByteArray entries;
    LdapSearchResults::State state;
};

// The limit counts what holding the entries costs, tiny values included;
// a search over it stays Failed and empty when its Done comes after all.
TEST_F(LdapClientWireTest, ASearchOverItsByteLimitFailsAndHoldsNothing)
{
    const QByteArray kilobyte(1000, 'x');
    const QByteArray threeKilobytes
        = ldapEntryResponse(2, "uid=a,dc=x", "photo", {kilobyte, kilobyte, kilobyte});
    const QList<HeldBytesCase> cases = {
        {"three kilobytes", threeKilobytes, LdapSearchResults::Finished},
        {"five kilobytes in two entries",
         threeKilobytes + ldapEntryResponse(2, "uid=b,dc=x", "photo", {kilobyte, kilobyte}),
         LdapSearchResults::Failed},
        {"a hundred empty values",
         ldapEntryResponse(2, "uid=a,dc=x", "uid", QList<QByteArray>(100)),
         LdapSearchResults::Failed},
    };
    for (const HeldBytesCase &c : cases) {
        resetClient();
        m_client->setSearchResultsByteLimit(4000);
        FakeDirectoryPeer peer;
        m_client->connect("127.0.0.1", peer.port(), false);
        ASSERT_TRUE(peer.waitForClient()) << c.name;
        ASSERT_TRUE(waitUntil([this] { return m_client->state() == LdapClient::Connected; }));
        m_client->bind("cn=a", "pw");
        peer.send(ldapResultResponse(1, kBindResponse, 0));
        ASSERT_TRUE(waitUntil([this] { return m_client->state() == LdapClient::Bound; }));
        const auto *results = m_client->search(everyone());
        const auto *next = m_client->search(everyone());
        peer.send(c.entries + ldapResultResponse(2, kSearchResultDone, 0)
                  + ldapResultResponse(3, kSearchResultDone, 0));
        // The next search's Done comes after the first one's.
        ASSERT_TRUE(waitUntil([&] { return next->state() == LdapSearchResults::Finished; }))
            << c.name;
        EXPECT_EQ(results->state(), c.state) << c.name;
        EXPECT_EQ(results->entries().isEmpty(), c.state == LdapSearchResults::Failed) << c.name;
        EXPECT_EQ(m_client->state(), LdapClient::Bound) << c.name;
    }
    EXPECT_EQ(criticalCountStartingWith("LDAP search results over 4000 bytes, search dropped, "
                                        "base DN: dc=x"),
              2);
}

} // namespace
