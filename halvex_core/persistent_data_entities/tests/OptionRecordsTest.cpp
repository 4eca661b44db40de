/*
 * Tests the server option records as a group. Each record has defaults, a null form, a byte blob
 * written through ArgList and read back by fromByteArray, and a text form. Defaults round-trip
 * without logging. An empty blob reads as null, but it logs only for records whose own null form
 * does not write an empty blob. A mistyped or short entry list gives null with one critical
 * message. Secrets appear in text only as lengths.
 */
#include "server_properties/DirectoryServerOptions.h"
#include "server_properties/PushNotificationOptions.h"
#include "server_properties/SelfSignedSslCertificateOptions.h"
#include "server_properties/ServerSslOptions.h"
#include "server_properties/SmtpServerOptions.h"
#include "server_properties/UserSelfRegistrationOptions.h"

#include "serialization/ArgList.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

namespace {

using namespace persistent_data_entities;

using OptionRecordsTest = test_support::LogCapturingTest;

// Parses a blob into an ArgList and fails the current test if the parse fails, so that entry
// counts and indexes can be checked directly.
ArgList argsOf(const QByteArray &bytes)
{
    ArgList args;
    EXPECT_TRUE(ArgList::fromByteArray(bytes, &args));
    return args;
}

TEST_F(OptionRecordsTest, DefaultsSurviveTheirBlobs)
{
    const DirectoryServerOptions &directory = DirectoryServerOptions::defaultOptions();
    EXPECT_FALSE(directory.isNull());
    EXPECT_FALSE(directory.hostPort().isNull());
    EXPECT_EQ(directory.hostPort().port(), 636);
    EXPECT_EQ(directory.userSyncIntervalInMillis(), 3600000);
    EXPECT_EQ(directory.fieldMapping(), DirectoryFieldMapping::defaultMapping());
    // The directory blob holds eleven entries, and the field mapping is a single nested blob in
    // the last one.
    EXPECT_EQ(argsOf(directory.toByteArray()).count(), 11);
    EXPECT_EQ(DirectoryServerOptions::fromByteArray(directory.toByteArray()), directory);

    EXPECT_TRUE(PushNotificationOptions::defaultOptions().isPushNotificationsEnabled());
    EXPECT_EQ(PushNotificationOptions::fromByteArray(
                  PushNotificationOptions::defaultOptions().toByteArray()),
              PushNotificationOptions::defaultOptions());
    EXPECT_EQ(SmtpServerOptions::defaultOptions().smtpServerPort(), 587);
    EXPECT_EQ(SmtpServerOptions::fromByteArray(SmtpServerOptions::defaultOptions().toByteArray()),
              SmtpServerOptions::defaultOptions());
    EXPECT_FALSE(ServerSslOptions::defaultOptions().isNull());
    EXPECT_FALSE(UserSelfRegistrationOptions::defaultOptions().isNull());
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(OptionRecordsTest, EmptyBlobIsNullSilentlyOnlyWhereTheNullFormIsEmpty)
{
    // DirectoryServerOptions and SelfSignedSslCertificateOptions write nothing when null, so
    // reading an empty blob back as null is the expected path and logs nothing.
    EXPECT_TRUE(DirectoryServerOptions().toByteArray().isEmpty());
    EXPECT_TRUE(DirectoryServerOptions::fromByteArray({}).isNull());
    EXPECT_TRUE(SelfSignedSslCertificateOptions().toByteArray().isEmpty());
    EXPECT_TRUE(SelfSignedSslCertificateOptions::fromByteArray({}).isNull());
    EXPECT_EQ(criticalCount(), 0);

    // Each of these four records returns null for an empty blob but also logs one critical
    // message, bringing the total to four.
    EXPECT_TRUE(PushNotificationOptions::fromByteArray({}).isNull());
    EXPECT_TRUE(ServerSslOptions::fromByteArray({}).isNull());
    EXPECT_TRUE(SmtpServerOptions::fromByteArray({}).isNull());
    EXPECT_TRUE(UserSelfRegistrationOptions::fromByteArray({}).isNull());
    EXPECT_EQ(criticalCount(), 4);
}

TEST_F(OptionRecordsTest, NullRecordsWithoutAnEmptyFormWriteTheirZeroValues)
{
    // A null ServerSslOptions still writes four zero-valued entries. Reading them back gives a
    // non-null record equal to (false, {}, {}, {}), so null does not survive this round trip.
    const QByteArray blob = ServerSslOptions().toByteArray();
    EXPECT_EQ(argsOf(blob).count(), 4);
    const ServerSslOptions read = ServerSslOptions::fromByteArray(blob);
    EXPECT_FALSE(read.isNull());
    EXPECT_EQ(read, ServerSslOptions(false, {}, {}, {}));

    // A single true Bool is a complete push blob and reads back as options with push notifications
    // enabled.
    ArgList pushOn;
    pushOn.appendBool(true);
    EXPECT_EQ(PushNotificationOptions::fromByteArray(pushOn.toByteArray()),
              PushNotificationOptions(true));
}

TEST_F(OptionRecordsTest, MistypedOrMissingEntriesGiveTheNullForm)
{
    // Follows the SMTP blob layout of host, port, four strings and two flags, except that the port
    // is written as Int32. The reader rejects the whole record, and its message names index 1.
    ArgList portAsInt32;
    portAsInt32.appendString("mail.example.com");
    portAsInt32.appendInt32(587);
    for (int i = 0; i < 4; ++i)
        portAsInt32.appendString("x");
    portAsInt32.appendBool(false);
    portAsInt32.appendBool(false);
    EXPECT_TRUE(SmtpServerOptions::fromByteArray(portAsInt32.toByteArray()).isNull());
    // ASSERT rather than EXPECT, so the check on the last log line runs only when that one
    // critical message exists.
    ASSERT_EQ(criticalCount(), 1);
    EXPECT_TRUE(logs().lines().last().text.contains("index 1"));

    ArgList tooShort = argsOf(DirectoryServerOptions::defaultOptions().toByteArray());
    // Dropping the final entry, which holds the field mapping, leaves ten entries, and the reader
    // rejects them.
    tooShort.removeLast();
    EXPECT_TRUE(DirectoryServerOptions::fromByteArray(tooShort.toByteArray()).isNull());
    EXPECT_EQ(criticalCount(), 2);

    // Bytes that do not decode into the expected entries also give null and one more critical
    // message.
    EXPECT_TRUE(UserSelfRegistrationOptions::fromByteArray("\x05garbage").isNull());
    EXPECT_EQ(criticalCount(), 3);
}

TEST_F(OptionRecordsTest, DirectoryEntriesInBlobOrder)
{
    DirectoryFieldMapping mapping;
    mapping.setAttributeName(UserPropertyKey::LastName, "surname");
    const DirectoryServerOptions options(true, HostPort("ldap.example.com", 389), false, "cn=admin",
                                         "secret", "ou=people", "uid", false, 60000, mapping);
    // HostPort expands into two entries, the host at index 1 and the port at index 2 read as
    // UInt16. The ten constructor arguments therefore fill eleven entries, with the mapping last
    // at index 10.
    const ArgList args = argsOf(options.toByteArray());
    QString host;
    quint16 port = 0;
    QByteArray mappingBlob;
    ASSERT_TRUE(args.getString(1, &host));
    ASSERT_TRUE(args.getUInt16(2, &port));
    ASSERT_TRUE(args.getByteArray(10, &mappingBlob));
    EXPECT_EQ(host, "ldap.example.com");
    EXPECT_EQ(port, 389);
    // The nested entry is exactly the mapping's own blob, stored as one ByteArray.
    EXPECT_EQ(mappingBlob, mapping.toByteArray());
    EXPECT_EQ(DirectoryServerOptions::fromByteArray(options.toByteArray()), options);
}

TEST_F(OptionRecordsTest, TextFormsShowSecretsOnlyAsLengths)
{
    const DirectoryServerOptions directory(true, HostPort("h", 1), true, "cn=a", "hunter2", "", "",
                                           true, 1, DirectoryFieldMapping());
    const ServerSslOptions ssl(true, "CERT", "PRIVATEKEYTEXT", "passphrase");
    const SmtpServerOptions smtp("h", 25, "u", "mailpass", "s@x", "S", false, true);
    const SelfSignedSslCertificateOptions selfSigned(QByteArray(1200, 'c'), QByteArray(1700, 'k'));

    // The seven-character admin password appears only as length 7. In the same way the SMTP
    // password shows as 8, and the SSL private key and passphrase as 14 and 10. The SSL CA
    // certificate text is printed in full.
    const QString directoryText = directory.toString();
    EXPECT_FALSE(directoryText.contains("hunter2"));
    EXPECT_TRUE(directoryText.contains("m_adminPassword.length()=7"));
    EXPECT_TRUE(directoryText.startsWith("DirectoryServerOptions[m_isDirectoryServerEnabled=true"));

    EXPECT_EQ(ssl.toString(),
              "ServerSslOptions[m_isUseCaCertificateForSsl=true, m_caCertificateInPem=CERT, "
              "m_caCertificatePrivateKey.length()=14, m_privateKeyPassword.length()=10]");
    EXPECT_EQ(smtp.toString(),
              "SmtpServerOptions[m_smtpServerHost=h, m_smtpServerPort=25, m_userName=u, "
              "m_password.length()=8, m_senderEmail=s@x, m_senderDisplayName=S, "
              "m_useSmtpsProtocol=false, m_isUnencryptedSmtpConnectionAllowed=true]");
    // The self-signed record prints only the sizes of both of its PEM fields, here 1200 and 1700
    // bytes.
    EXPECT_EQ(selfSigned.toString(),
              "SelfSignedSslCertificateOptions[m_caCertificateInPem.size()=1200, "
              "m_privateKeyInPem.size()=1700]");
    // A default PushNotificationOptions is null, and its text form says only that.
    EXPECT_EQ(PushNotificationOptions().toString(), "PushNotificationOptions[Null]");
}

} // namespace
