/*
 * Checks how one directory entry, given as a user name, a SHA-1 password hash and LDAP attributes,
 * is written into the engine's users and pictures by DirectoryServerUserSynchronizerUtil::sync.
 * The fixture builds a real engine over SQLite in the test's temporary folder and stores directory
 * options that map seven user fields to attribute names. It also counts every engine event, so a
 * run that changes nothing shows up as an unchanged count. Results are read back through the user
 * and picture engines, and timestamps are compared with m_clock. The cases cover creation, refresh
 * of an existing user, unchanged entries, field parsing, refused user names, and which attribute
 * names a search requests.
 */
#include "DirectoryServerUserSynchronizerUtil.h"

#include "engine/Engine.h"
#include "engine/EngineEvent.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserPictureEngine.h"
#include "server_properties/DirectoryServerOptions.h"
#include "storage_impl/StorageImpl.h"
#include "users/User.h"
#include "users/UserPassword.h"
#include "users/UserPicture.h"

#include "prime/ManualClock.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QDate>

#include <functional>
#include <memory>

using halvex_server_core::DirectoryServerUserSynchronizerUtil;
using namespace persistent_data_entities;

namespace {

// Picture bytes are stored as the directory holds them; nothing decodes
// them on the way.
QByteArray photo(char fill)
{
    // Two fixed leading bytes plus 3000 bytes of the fill character, so pictures made with
    // different fills differ and can be compared byte for byte.
    return QByteArray("\xFF\xD8") + QByteArray(3000, fill);
}

LdapAttribute attribute(const QString &name, const QList<QByteArray> &values)
{
    return LdapAttribute(name, values);
}

// The engine over SQLite in a temporary folder, with directory options that
// map a few fields; every engine event is counted.
class DirectoryServerUserSynchronizerUtilTest : public test_support::LogCapturingTest
{
protected:
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        m_engine.reset(engine::Engine::create(
            new storage_impl::StorageImpl(tempPath() + QStringLiteral("/server.db"), nullptr),
            nullptr));
        // Seven fields are mapped and nickname is not; the refresh test relies on this to show
        // that unmapped fields are kept.
        DirectoryFieldMapping mapping;
        mapping.setAttributeName(UserPropertyKey::Title, "title");
        mapping.setAttributeName(UserPropertyKey::FirstName, "givenName");
        mapping.setAttributeName(UserPropertyKey::LastName, "sn");
        mapping.setAttributeName(UserPropertyKey::DateOfBirth, "birthDate");
        mapping.setAttributeName(UserPropertyKey::PhoneNumbers, "telephoneNumber");
        mapping.setAttributeName(UserPropertyKey::EmailAddresses, "mail");
        mapping.setAttributeName(UserPropertyKey::UserAvatar, "jpegPhoto");
        // The "uid" given here comes first in the attribute list a search asks for, as the last
        // test checks.
        m_engine->serverPropertyEngine()->setDirectoryServerOptions(
            DirectoryServerOptions(true, HostPort("127.0.0.1", 389), false, "cn=admin", "adminpw",
                                   "dc=example", "uid", true, 60000, mapping));
        // The engine is also the connection's context, so the counting lambda goes away with the
        // engine and cannot run after TearDown.
        QObject::connect(m_engine.get(), &engine::Engine::engineEvent, m_engine.get(),
                         [this](const engine::EngineEvent &) { ++m_events; });
    }

    void TearDown() override
    {
        // The engine is released before the base TearDown, the reverse of the order in SetUp.
        m_engine.reset();
        LogCapturingTest::TearDown();
    }

    // Builds a new synchronizer for each call and returns sync()'s success flag; passing a null
    // password stands for an entry whose password is not known.
    bool sync(const QString &userName, const QList<LdapAttribute> &attributes,
              const QString &passwordSha1 = "hash-1")
    {
        return DirectoryServerUserSynchronizerUtil(m_engine.get(), userName, passwordSha1,
                                                   attributes)
            .sync();
    }

    // Returns a null User when no user has that name, which the refused-name test checks.
    User user(const QString &userName) const
    {
        return m_engine->userEngine()->findUserByUserName(userName);
    }

    QByteArray pictureOf(const QString &userName) const
    {
        return m_engine->userPictureEngine()
            ->findUserPictureByUserId(user(userName).userId())
            .imageData();
    }

    // In these tests, times stamped by a sync equal m_clock.utcMillis(), and advance() moves them
    // forward.
    ManualClock m_clock;
    std::unique_ptr<engine::Engine> m_engine;
    // Goes up by one for each engine event, whatever its kind.
    int m_events = 0;
};

TEST_F(DirectoryServerUserSynchronizerUtilTest, ANewEntryBecomesAnActiveDirectoryUser)
{
    const QByteArray picture = photo('r');
    // mail carries two values and telephoneNumber three: only the first address is kept, while all
    // three numbers are.
    ASSERT_TRUE(sync("alice",
                     {attribute("givenName", {"Alice"}), attribute("sn", {"Archer"}),
                      attribute("mail", {"alice@example.org", "second@example.org"}),
                      attribute("telephoneNumber", {"+1 0", "+1 1", "+1 2"}),
                      attribute("jpegPhoto", {picture})}));

    const User alice = user("alice");
    ASSERT_FALSE(alice.isNull());
    // A new directory user is active, is not an administrator, and is marked as coming from the
    // directory.
    EXPECT_EQ(alice.status(), UserStatus::Active);
    EXPECT_FALSE(alice.isAdmin());
    EXPECT_TRUE(UserPassword::matchesSha1("hash-1", alice.passwordHash()));
    EXPECT_TRUE(alice.properties().isUserFromDirectoryServer());
    EXPECT_EQ(alice.properties().firstName(), "Alice");
    EXPECT_EQ(alice.properties().lastName(), "Archer");
    EXPECT_EQ(alice.properties().emailAddresses(), QStringList {"alice@example.org"});
    EXPECT_EQ(alice.properties().phoneNumbers(), QStringList({"+1 0", "+1 1", "+1 2"}));
    EXPECT_EQ(alice.createdUtcMillis(), m_clock.utcMillis());
    EXPECT_EQ(alice.lastModifiedUtcMillis(), m_clock.utcMillis());
    // The picture bytes are stored unchanged.
    EXPECT_EQ(pictureOf("alice"), picture);
    EXPECT_EQ(
        logs().countStartingWith(QtInfoMsg, "Creating User from Directory Server, userName: alice"),
        1);
}

TEST_F(DirectoryServerUserSynchronizerUtilTest, AnUnchangedEntryWritesNothing)
{
    // Each entry is synced to "bob" once to set the user up and then twice more, and neither later
    // run may emit an engine event.
    const QList<QList<LdapAttribute>> entries = {
        {attribute("givenName", {"Bob"}), attribute("jpegPhoto", {photo('b')}),
         attribute("birthDate", {"19800314120000Z"})},
        // Absent mapped attributes: empty fields, no picture to delete.
        {},
    };
    for (const QList<LdapAttribute> &entry : entries) {
        ASSERT_TRUE(sync("bob", entry));
        const int eventsAfterFirstRun = m_events;
        // The second run comes 1000 ms later, so a rewrite would carry a different time; the event
        // count must still not move.
        m_clock.advance(1000);
        ASSERT_TRUE(sync("bob", entry));
        EXPECT_EQ(m_events, eventsAfterFirstRun) << entry.size() << " attributes";
        // No password known: the stored one stays.
        ASSERT_TRUE(sync("bob", entry, QString()));
        EXPECT_EQ(m_events, eventsAfterFirstRun) << entry.size() << " attributes";
        // The hash set by the first sync survives the run that has no password.
        EXPECT_TRUE(UserPassword::matchesSha1("hash-1", user("bob").passwordHash()));
    }
}

// One field check: the attributes synced into a fresh user, and a check run on the properties read
// back.
struct FieldCase
{
    const char *name;
    QList<LdapAttribute> attributes;
    std::function<void(const UserProperties &)> check;
};

TEST_F(DirectoryServerUserSynchronizerUtilTest, AttributesFillTheirMappedFields)
{
    const QList<FieldCase> cases = {
        {"no mail: one empty address",
         {},
         [](const UserProperties &p) {
             // With no mail attribute the list holds one empty string, not zero entries.
             EXPECT_EQ(p.emailAddresses(), QStringList {QString()});
         }},
        {"names of any case",
         {attribute("GIVENNAME", {"Carol"}), attribute("Title", {"Dr"})},
         [](const UserProperties &p) {
             EXPECT_EQ(p.firstName(), "Carol");
             EXPECT_EQ(p.title(), "Dr");
         }},
        {"directory time stamp",
         {attribute("birthDate", {"19800314120000Z"})},
         [](const UserProperties &p) {
             // Only the date part of the time stamp is kept: "19800314120000Z" gives 14 March
             // 1980.
             EXPECT_EQ(p.dateOfBirth(), QDate(1980, 3, 14));
         }},
        {"ISO 8601 date",
         {attribute("birthDate", {"1975-12-01"})},
         [](const UserProperties &p) {
             EXPECT_EQ(p.dateOfBirth(), QDate(1975, 12, 1));
         }},
        {"RFC 2822 date",
         {attribute("birthDate", {"01 Feb 1990 00:00:00 +0000"})},
         [](const UserProperties &p) {
             EXPECT_EQ(p.dateOfBirth(), QDate(1990, 2, 1));
         }},
        {"no date at all",
         {attribute("birthDate", {"yesterday"})},
         [](const UserProperties &p) {
             // Text that matches none of the formats leaves an invalid date and still does not
             // fail the sync.
             EXPECT_FALSE(p.dateOfBirth().isValid());
         }},
        {"UTF-8 values",
         {attribute("sn", {QStringLiteral("Müller").toUtf8()})},
         [](const UserProperties &p) {
             EXPECT_EQ(p.lastName(), QStringLiteral("Müller"));
         }},
    };
    for (const FieldCase &c : cases) {
        // The pointer difference is the case's index, because the loop walks the list by
        // reference; the fourth case, for example, syncs "user3". A separate user per case keeps
        // the fields of one case out of the next.
        const QString name = QStringLiteral("user%1").arg(&c - cases.data());
        ASSERT_TRUE(sync(name, c.attributes)) << c.name;
        SCOPED_TRACE(c.name);
        c.check(user(name).properties());
    }
}

TEST_F(DirectoryServerUserSynchronizerUtilTest, AnExistingUserIsRefreshedButKeepsStatusAndOrigin)
{
    UserProperties local;
    local.setFirstName("Old");
    local.setNickname("Dee");
    local.setPhoneNumbers({"+1 9"});
    // User 7 exists beforehand: suspended, an administrator, not from the directory, created and
    // modified at 5, and with a picture.
    m_engine->userEngine()->createUser(
        User(7, "dee", "old-hash", UserStatus::Suspended, true, local, 5, 5));
    m_engine->userPictureEngine()->setUserPicture(
        UserPicture(7, photo('g'), UserPictureProperties(), 5, 5));

    // The entry maps only sn, so every other mapped field is absent from it.
    ASSERT_TRUE(sync("dee", {attribute("sn", {"Dean"})}, "new-hash"));

    const User dee = user("dee");
    EXPECT_EQ(dee.userId(), 7);
    EXPECT_EQ(dee.status(), UserStatus::Suspended);
    EXPECT_TRUE(dee.isAdmin());
    EXPECT_FALSE(dee.properties().isUserFromDirectoryServer());
    EXPECT_TRUE(UserPassword::matchesSha1("new-hash", dee.passwordHash()));
    // The creation time of 5 stays; only the modification time moves to the clock.
    EXPECT_EQ(dee.createdUtcMillis(), 5);
    EXPECT_EQ(dee.lastModifiedUtcMillis(), m_clock.utcMillis());
    EXPECT_EQ(dee.properties().lastName(), "Dean");
    EXPECT_TRUE(dee.properties().firstName().isEmpty()) << "mapped and absent: cleared";
    EXPECT_TRUE(dee.properties().phoneNumbers().isEmpty()) << "mapped and absent: cleared";
    EXPECT_EQ(dee.properties().nickname(), "Dee") << "not mapped: kept";
    EXPECT_TRUE(pictureOf("dee").isEmpty()) << "no avatar in the directory: deleted";
}

TEST_F(DirectoryServerUserSynchronizerUtilTest, NamesTheServerCannotHoldWriteNothing)
{
    // Refused: 129 characters, a name with a non-ASCII letter, and an empty name. 128 characters
    // is accepted at the end, so 128 is the longest length allowed.
    const QStringList refused = {QString(129, QLatin1Char('a')), QStringLiteral("zoë"), QString()};
    for (const QString &name : refused) {
        EXPECT_FALSE(sync(name, {attribute("givenName", {"Z"})})) << qPrintable(name);
        EXPECT_TRUE(user(name).isNull()) << qPrintable(name);
    }
    // A refused name writes nothing at all, not even a partial user.
    EXPECT_EQ(m_events, 0);
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg,
                                       "Can't synchronize User from Directory Server due to "
                                       "unsupported Halvex user name (validation failure), "
                                       "userName: "),
              3);
    EXPECT_TRUE(sync(QString(128, QLatin1Char('a')), {}));
}

TEST_F(DirectoryServerUserSynchronizerUtilTest, ASearchAsksForTheUserNameThenMappedNamesInKeyOrder)
{
    // The user-name attribute from the options comes first, then each mapped name in the order of
    // its UserPropertyKey.
    EXPECT_EQ(DirectoryServerUserSynchronizerUtil::ldapAttributeNamesToRead(m_engine.get()),
              QStringList({"uid", "title", "givenName", "sn", "birthDate", "telephoneNumber",
                           "mail", "jpegPhoto"}));
}

} // namespace
