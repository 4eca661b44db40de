/*
 * Drives the LDAP client against FakeDirectoryPeer, which plays the server, so tests can check the
 * exact bytes the client sends and feed it any reply, whether split, malformed or oversized. The
 * fixture builds a fresh client under m_owner, with a ClientProbe that records its state changes.
 * connectClient and bindAndAnswer take it to Connected and Bound on the fixture's peer, while
 * table tests call resetClient and make one peer per row. Timeouts are driven through a
 * ManualClock that is advanced past a deadline and followed by a few turns of the event loop. Byte
 * limits are tested per search and across searches through the static shared budget.
 */
#include "ClientProbe.h"
#include "FakeDirectoryPeer.h"
#include "HexBytes.h"

#include "Asn1ArgList.h"
#include "Asn1Length.h"
#include "LdapClient.h"
#include "LdapOperationResult.h"
#include "LdapSearchPresentFilter.h"
#include "LdapSearchResults.h"

#include "prime/ManualClock.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/WaitUntil.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <memory>

using test_support::waitUntil;

namespace {

// Application tag numbers, not identifier octets; ldapResultResponse builds the full identifier
// from them.
constexpr int kBindResponse = 1;
constexpr int kSearchResultDone = 5;
constexpr int kAddResponse = 9;

// Whole subtree under dc=x for entries with a uid, asking for uid only, with a time limit of 8
// seconds.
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
        // The probe is dropped first, so it never outlives the client it watches; replacing
        // m_owner then deletes the old client.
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
        // Waits on both sides: the peer has accepted, and the client reports Connected.
        ASSERT_TRUE(waitUntil([this] { return m_client->state() == LdapClient::Connected; }));
    }

    void bindAndAnswer()
    {
        connectClient();
        // The bind is the connection's first request, message 1, so the success reply carries ID
        // 1. The peer waits for at least one byte so the request is on the wire before the reply.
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
    // Before any connect these calls must send nothing and return null. After connecting, a search
    // is still refused until Bound, and a second connect changes no state.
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
        // The simple bind as sent: SEQUENCE of 18 bytes, ID 1, BindRequest 60 0d holding version
        // 3, name "cn=a" and [0] password "pw", 20 bytes in all.
        EXPECT_EQ(peer.received().toHex(), hex("3012 020101 600d 020103 0404636e3d61 80027077").toHex());
        peer.send(c.response);
        // Rows: result 49 gives BindFailed and a debug line, controls after the response are
        // ignored, and the client still reaches Bound after 3000 bytes of 0x01 and a 00 00 ahead
        // of the response.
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
    // A repeated bind success and an add response with no add outstanding must leave the state
    // alone; the following search, ID 2, still completes.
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
    // The refusal is delivered from the event loop, not during bind, and no bytes ever reach the
    // peer.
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
    // Rows: a declared length of 2^32-1, an indefinite length (30 80), and a valid bind reply
    // followed by an unreadable header, which is Bound first and Error after.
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
        // Cleared so that the next row's count of one log line starts from zero.
        logs().clear();
    }
}

TEST_F(LdapClientWireTest, RepliesSplitAtEveryByteAreReassembled)
{
    bindAndAnswer();
    const auto *results = m_client->search(everyone());
    ASSERT_TRUE(results);
    // A SearchResultReference (tag 0x73) between the entries; the client logs it as unhandled and
    // keeps reading the search.
    const QByteArray reference = hex("300c 020102 7307 0405 6c3a2f2f78");
    m_peer.sendByteByByte(ldapEntryResponse(2, "uid=b,dc=x", "uid", {"b"}) + reference
                          + ldapEntryResponse(2, "uid=a,dc=x", "UID", {"a", ""})
                          + ldapResultResponse(2, kSearchResultDone, 0));
    ASSERT_TRUE(waitUntil([&] { return results->state() == LdapSearchResults::Finished; }));
    ASSERT_EQ(results->entries().size(), 2);
    EXPECT_EQ(results->entries()[0].dn(), "uid=b,dc=x");
    // The second entry names its attribute "UID" but is found as "uid", and its empty value is
    // kept.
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
    // Still Connected at 14000 ms and in Error at 15100 ms, so the response deadline lies between
    // those two times after the bind.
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
    // The search deadline adds the 8-second time limit to the response wait: still InProgress at
    // 22000 ms, then Failed at 23100 ms, with the client in Error.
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
    // The peer accepts but never answers the TLS handshake, so only the clock can end the
    // connection attempt.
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
    // Message IDs: bind 1, search 2, compare 3, add 4.
    int searchChanges = 0;
    int compareChanges = 0;
    QObject::connect(search, &LdapSearchResults::stateChanged, [&] { ++searchChanges; });
    QObject::connect(compare, &LdapOperationResult::stateChanged, [&] { ++compareChanges; });
    // The add is answered under the compare's id: whichever result response
    // carries an id finishes that operation.
    m_peer.send(ldapResultResponse(4, kAddResponse, 68));
    ASSERT_TRUE(waitUntil([&] { return add->state() == LdapSearchResults::Finished; }));
    EXPECT_EQ(add->result().code(), LdapResultCode::EntryAlreadyExists);
    // Closing fails the two operations still waiting, each with exactly one stateChanged, while
    // the add that already finished keeps its state.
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
    // Empty value lists are refused before encoding, with a critical log and a null result.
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
    // The DelRequest 4a is primitive with the DN as its contents: 30 09, ID 2, 4a 04 "cn=a", 11
    // bytes in all.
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
    // With a 4000-byte limit: one 3000-byte entry fits; a second 2000-byte entry brings the total
    // to 5000; 500 empty values cost 8 bytes each, 4000, which goes over once the DN and names are
    // added.
    const QList<HeldBytesCase> cases = {
        {"three kilobytes", threeKilobytes, LdapSearchResults::Finished},
        {"five kilobytes in two entries",
         threeKilobytes + ldapEntryResponse(2, "uid=b,dc=x", "photo", {kilobyte, kilobyte}),
         LdapSearchResults::Failed},
        // Eight bytes of bookkeeping each.
        {"five hundred empty values",
         ldapEntryResponse(2, "uid=a,dc=x", "uid", QList<QByteArray>(500)),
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
        // A second search, ID 3, whose Done follows the first's, so waiting for it means the first
        // search's outcome has been processed.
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
    // Two log lines, one for each over-limit row; the client stays Bound throughout.
    EXPECT_EQ(criticalCountStartingWith("LDAP search results over 4000 bytes, search dropped, "
                                        "base DN: dc=x"),
              2);
}

TEST_F(LdapClientWireTest, ASearchCutShortIsAbandonedAndNoLongerAwaited)
{
    ManualClock clock;
    bindAndAnswer();
    LdapSearchResults *results = m_client->search(everyone());
    // After the second entry the search finishes as cut short: the third entry and the Done are
    // ignored, and the result stays null.
    results->stopAfterEntries(2);
    int stateChanges = 0;
    QObject::connect(results, &LdapSearchResults::stateChanged, [&] { ++stateChanges; });
    m_peer.send(ldapEntryResponse(2, "uid=a,dc=x", "uid", {"a"})
                + ldapEntryResponse(2, "uid=b,dc=x", "uid", {"b"})
                + ldapEntryResponse(2, "uid=c,dc=x", "uid", {"c"})
                + ldapResultResponse(2, kSearchResultDone, 0));
    ASSERT_TRUE(waitUntil([&] { return results->state() == LdapSearchResults::Finished; }));
    EXPECT_TRUE(results->isCutShort());
    ASSERT_EQ(results->entries().size(), 2);
    EXPECT_EQ(results->entries()[1].dn(), "uid=b,dc=x");
    EXPECT_TRUE(results->result().isNull());
    // Abandon as message 3 naming message 2: 50 01 02 is the primitive AbandonRequest holding the
    // ID.
    EXPECT_TRUE(waitUntil([this] { return m_peer.received().endsWith(hex("3006 020103 500102")); }));
    // Past the search's deadline: nothing is awaited any more.
    clock.advance(8000 + 15000 + 1000);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 60);
    EXPECT_EQ(m_client->state(), LdapClient::Bound);
    EXPECT_EQ(results->entries().size(), 2);
    EXPECT_EQ(stateChanges, 1);
}

TEST_F(LdapClientWireTest, AMessageOfTooManyValuesEndsTheStream)
{
    bindAndAnswer();
    const auto *results = m_client->search(everyone());
    // Builds elements with the client's own Asn1Length, so these lengths use whatever length form
    // the client itself writes.
    const auto element = [](char identifier, const QByteArray &contents) {
        return identifier + Asn1Length(quint32(contents.size())).toByteArray() + contents;
    };
    // Asn1ArgList::kMaxDecodedValues empty values in one SearchResultEntry; together with the
    // other elements of the message, the decoder refuses it and the whole stream ends in Error.
    const QByteArray emptyValues = hex("0400").repeated(Asn1ArgList::kMaxDecodedValues);
    const QByteArray attribute = element(0x30, hex("0403 756964") + element(0x31, emptyValues));
    m_peer.send(element(0x30, hex("020102")
                                  + element(0x64, hex("040a") + "uid=a,dc=x"
                                                      + element(0x30, attribute))));
    ASSERT_TRUE(waitUntil([this] { return m_client->state() == LdapClient::Error; }));
    EXPECT_EQ(results->state(), LdapSearchResults::Failed);
    EXPECT_TRUE(results->entries().isEmpty());
    EXPECT_EQ(criticalCountStartingWith("LDAP message of more than 1048576 values refused ("), 1);
}

TEST_F(LdapClientWireTest, SearchesShareOneBudgetAndGiveBackWhatTheyHeld)
{
    const qint64 budget = LdapClient::sharedSearchResultsBudget();
    // One budget is shared across all searches; the old value is restored at the end of the test.
    LdapClient::setSharedSearchResultsBudget(6000);
    bindAndAnswer();
    auto *first = m_client->search(everyone());
    auto *second = m_client->search(everyone());
    const QByteArray threeKilobytes(3000, 'x');
    // Each entry costs 3000 bytes plus its overhead, so the first fits within 6000 and the second
    // goes over, failing only the search it belongs to.
    m_peer.send(ldapEntryResponse(2, "uid=a,dc=x", "photo", {threeKilobytes})
                + ldapEntryResponse(3, "uid=b,dc=x", "photo", {threeKilobytes})
                + ldapResultResponse(2, kSearchResultDone, 0)
                + ldapResultResponse(3, kSearchResultDone, 0));
    ASSERT_TRUE(waitUntil([&] { return first->state() == LdapSearchResults::Finished; }));
    EXPECT_EQ(first->entries().size(), 1);
    EXPECT_EQ(second->state(), LdapSearchResults::Failed);
    EXPECT_TRUE(second->entries().isEmpty());
    EXPECT_EQ(logs().countStartingWith(QtCriticalMsg,
                                       "LDAP search results of every search over the shared "
                                       "budget of 6000 bytes ("),
              1);
    // The finished first search still holds its entry; deleting both results gives every byte
    // back, leaving 0.
    EXPECT_GT(LdapClient::sharedSearchResultsHeld(), 3000);
    delete first;
    delete second;
    EXPECT_EQ(LdapClient::sharedSearchResultsHeld(), 0);
    LdapClient::setSharedSearchResultsBudget(budget);
}

} // namespace
