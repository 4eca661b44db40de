/*
 * Checks user records: how the display name is chosen, the SHA-1 password hash, the user
 * properties blob (an ArgMap with one numbered key per field), how missing or mistyped keys read,
 * the email shortcuts, and the text forms of users and pictures. The blob tests build the expected
 * map by hand, so any change of key number or entry kind shows up as a byte difference.
 */
#include "users/User.h"
#include "users/UserPicture.h"

#include "EntityPrinters.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace persistent_data_entities {
namespace {

using test_support::LogCapturingTest;

class UsersTest : public LogCapturingTest
{
protected:
    // Sets every property to a non-default value so that each key carries data in the blob.
    static UserProperties fullProperties()
    {
        UserProperties p;
        p.setTitle("Dr.");
        p.setFirstName("Ann");
        p.setMiddleName("B.");
        p.setLastName("Lee");
        p.setNickname("annie");
        p.setDateOfBirth(QDate(1995, 5, 20));
        p.setJobTitle("Engineer");
        p.setJobDepartment("R&D");
        p.setJobDescription("Builds things");
        p.setPhoneNumbers({"+1 555", "+2 666"});
        p.setEmailAddresses({"ann@example.com", "lee@example.com"});
        p.setSocialProfileUrls({"https://example.com/ann"});
        p.setPostalAddresses({"1 Main St"});
        p.setPersonalGlobalPermissions(GlobalPermissions::allDenied());
        p.setUserForcedToChangeItsPassword(true);
        p.setUserFromDirectoryServer(true);
        return p;
    }

    // A user with id 1, no hash and zero times, so only the names that feed displayName vary.
    static User userWithNames(const QString &userName, const QString &nickname,
                              const QString &firstName, const QString &lastName)
    {
        UserProperties p;
        p.setNickname(nickname);
        p.setFirstName(firstName);
        p.setLastName(lastName);
        return User(1, userName, QString(), UserStatus::Active, false, p, 0, 0);
    }
};

TEST_F(UsersTest, DisplayName)
{
    struct Case
    {
        QString userName, nickname, firstName, lastName, expected;
    };
    // A non-blank nickname wins, trimmed. Otherwise the results fit first and last name joined by
    // one space and trimmed as a whole, so " Ann " and " Lee " give "Ann   Lee" with the inner
    // spaces kept. When every name is blank, the user name comes back untrimmed.
    const QList<Case> cases = {
        {"u", " \t annie \n", "Ann", "Lee", "annie"},
        {"u", "   ", "Ann", "", "Ann"},
        {"u", "", "", "Lee", "Lee"},
        {"u", "", " Ann ", " Lee ", "Ann   Lee"},
        {" login ", "", "", "", " login "},
        {" login ", " ", "\t", "\n", " login "},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(userWithNames(c.userName, c.nickname, c.firstName, c.lastName).displayName(),
                  c.expected);
    }
}

TEST_F(UsersTest, PasswordHashIsHexSha1OfUtf8)
{
    const QString password = QString::fromUtf8("Pässwörd ✓");
    const QString hash = User::passwordHashFromPassword(password);
    // The hash is taken over the UTF-8 bytes, so non-Latin characters hash by their UTF-8
    // encoding, and the result is lower-case hex.
    EXPECT_EQ(hash,
              QString::fromLatin1(
                  QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toHex()));
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{40}$").match(hash).hasMatch());
    // The empty password still hashes, to the SHA-1 of zero bytes.
    EXPECT_EQ(User::passwordHashFromPassword(QString()),
              "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST_F(UsersTest, PropertiesBlobRoundTripsByteForByte)
{
    const UserProperties properties = fullProperties();
    const QByteArray blob = properties.toByteArray();
    const UserProperties read = UserProperties::fromByteArray(blob);
    EXPECT_EQ(read, properties);
    EXPECT_EQ(read.toByteArray(), blob);
    EXPECT_EQ(UserProperties::fromByteArray(UserProperties().toByteArray()), UserProperties());

    ArgMap map;
    ASSERT_TRUE(ArgMap::fromByteArray(blob, &map));
    // Date of birth is stored as an Int32 Julian day number.
    EXPECT_EQ(map.int32Value(6, 0), QDate(1995, 5, 20).toJulianDay());
    EXPECT_EQ(map.stringValue(3, {}), "B.");
    EXPECT_EQ(map.byteArrayValue(14, {}), GlobalPermissions::allDenied().toByteArray());
    EXPECT_TRUE(map.boolValue(16, false));
    EXPECT_EQ(criticalCount(), 0);
}

// The blob is read by clients and stored in databases: every key with its
// number and entry kind, built here by hand from the key table.
TEST_F(UsersTest, PropertiesBlobHoldsEveryKeyWithItsNumberAndKind)
{
    ArgMap expected;
    expected.insertString(1, "Dr.");
    expected.insertString(2, "Ann");
    expected.insertString(3, "B.");
    expected.insertString(4, "Lee");
    expected.insertString(5, "annie");
    // The Julian day is narrowed to 32 bits to match the Int32 entry.
    expected.insertInt32(6, qint32(QDate(1995, 5, 20).toJulianDay()));
    expected.insertString(7, "Engineer");
    expected.insertString(8, "R&D");
    expected.insertString(9, "Builds things");
    expected.insertStringList(10, {"+1 555", "+2 666"});
    expected.insertStringList(11, {"ann@example.com", "lee@example.com"});
    expected.insertStringList(12, {"https://example.com/ann"});
    expected.insertStringList(13, {"1 Main St"});
    expected.insertByteArray(14, GlobalPermissions::allDenied().toByteArray());
    expected.insertBool(15, true);
    expected.insertBool(16, true);
    EXPECT_EQ(fullProperties().toByteArray(), expected.toByteArray());

    // Default properties still write every key: empty strings and lists, -1 for no date, false
    // flags and the default permissions blob.
    ArgMap defaults;
    for (qint16 key : {1, 2, 3, 4, 5, 7, 8, 9})
        defaults.insertString(key, QString());
    defaults.insertInt32(6, -1);
    for (qint16 key : {10, 11, 12, 13})
        defaults.insertStringList(key, {});
    defaults.insertByteArray(14, GlobalPermissions().toByteArray());
    defaults.insertBool(15, false);
    defaults.insertBool(16, false);
    EXPECT_EQ(UserProperties().toByteArray(), defaults.toByteArray());
}

TEST_F(UsersTest, MissingOrMistypedKeysReadAsTheirDefaults)
{
    const QDate julianDayZero = QDate::fromJulianDay(0);
    struct Case
    {
        const char *label;
        QByteArray blob;
        QDate expectedDate;
    };
    ArgMap noDate;
    noDate.insertInt32(6, -1);
    ArgMap dayZero;
    dayZero.insertInt32(6, 0);
    // A missing key 6 reads as Julian day 0, which is a valid date, while an explicit -1 reads as
    // no date. So only blobs that write the default get a null date back.
    const QList<Case> cases = {
        {"empty blob", QByteArray(), julianDayZero},
        {"explicit no date", noDate.toByteArray(), QDate()},
        {"day zero", dayZero.toByteArray(), julianDayZero},
        {"default written", UserProperties().toByteArray(), QDate()},
    };
    for (const Case &c : cases) {
        const UserProperties read = UserProperties::fromByteArray(c.blob);
        EXPECT_EQ(read.dateOfBirth(), c.expectedDate) << c.label;
        EXPECT_TRUE(read.nickname().isEmpty()) << c.label;
        EXPECT_TRUE(read.emailAddresses().isEmpty()) << c.label;
        EXPECT_EQ(read.personalGlobalPermissions(), GlobalPermissions()) << c.label;
        EXPECT_FALSE(read.isUserFromDirectoryServer()) << c.label;
    }

    ArgMap mistyped = ArgMap();
    // Key 3 holds an Int32 where a string is expected, so the middle name stays empty while key 2
    // still reads, and the unknown key 99 is ignored.
    mistyped.insertInt32(3, 5);
    mistyped.insertString(2, "Ann");
    mistyped.insertBool(99, true);
    const UserProperties read = UserProperties::fromByteArray(mistyped.toByteArray());
    EXPECT_TRUE(read.middleName().isEmpty());
    EXPECT_EQ(read.firstName(), "Ann");

    // A malformed blob reads as all defaults, with no critical log.
    EXPECT_EQ(UserProperties::fromByteArray("\x01\x02not a map"), UserProperties());
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(UsersTest, EmailAddress)
{
    UserProperties p;
    // With no addresses, the single-address getter gives an empty string.
    EXPECT_EQ(p.emailAddress(), "");
    p.setEmailAddresses({"a@x", "b@x"});
    EXPECT_EQ(p.emailAddress(), "a@x");
    // Setting one address replaces the whole list, and setting a null one leaves a one-element
    // list.
    p.setEmailAddress("c@x");
    EXPECT_EQ(p.emailAddresses(), QStringList {"c@x"});
    p.setEmailAddress(QString());
    EXPECT_EQ(p.emailAddresses(), QStringList {QString()});
}

TEST_F(UsersTest, TextForms)
{
    EXPECT_EQ(User().toString(), "User[Null]");
    const QString hash = User::passwordHashFromPassword("secret");
    const User user(7, "ann", hash, UserStatus::Suspended, true, fullProperties(), 10, 20);
    const QString text = user.toString();
    // The password hash is left out of the text form.
    EXPECT_FALSE(text.contains(hash));
    EXPECT_TRUE(text.startsWith("User[m_userId=7, m_userName=ann, m_status.name()=Suspended, "
                                "m_isAdmin=true, m_properties=UserProperties[m_title=Dr., "))
        << text.toStdString();
    // The date prints in Qt's default text form, and an invalid date prints as nothing.
    EXPECT_TRUE(text.contains("m_dateOfBirth=Sat May 20 1995, "));
    EXPECT_TRUE(text.contains("m_phoneNumbers={+1 555, +2 666}, "));
    EXPECT_TRUE(text.contains("m_postalAddresses={1 Main St}, "
                              "m_personalGlobalPermissions=GlobalPermissions[m_canCreatePrivateRoom"
                              ".name()=Denied"));
    EXPECT_TRUE(text.endsWith("m_isUserForcedToChangeItsPassword=true, "
                              "m_isUserFromDirectoryServer=true], m_createdUtcMillis=10, "
                              "m_lastModifiedUtcMillis=20]"));
    EXPECT_TRUE(UserProperties().toString().contains("m_dateOfBirth=, m_jobTitle=, "));
    EXPECT_TRUE(UserProperties().toString().contains("m_socialProfileUrls={}, "));

    EXPECT_EQ(UserPicture().toString(), "UserPicture[Null]");
    // A picture prints the length of its image data, not the bytes.
    EXPECT_EQ(UserPicture(3, QByteArray(5, 'x'), UserPictureProperties(), 1, 2).toString(),
              "UserPicture[m_userId=3, m_imageData.length()=5, "
              "m_properties=UserPictureProperties[], m_createdUtcMillis=1, "
              "m_lastModifiedUtcMillis=2]");
}

} // namespace
} // namespace persistent_data_entities
