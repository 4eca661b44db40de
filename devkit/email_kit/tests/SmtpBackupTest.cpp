/*
 * Tests how a client's unsent queue is saved to and restored from "<name>.mail.backup". The tests
 * cover the exact byte layout, the round trip, empty queues and names, corrupt files that are
 * logged and kept, and the hand-over of unsent mail from one client to the next through a
 * FakeMailPeer.
 */
#include "ClientProbe.h"
#include "FakeMailPeer.h"
#include "SmtpClient.h"
#include "impl/SmtpBackup.h"

#include "serialization/ArgList.h"
#include "test_support/LogCapturingTest.h"

#include <QDir>
#include <QFile>

#include <memory>

using email_kit_impl::loadSmtpBackup;
using email_kit_impl::QueuedMail;
using email_kit_impl::saveSmtpBackup;

namespace {

// The message is built with an unusual body type (-3), a body containing a lone period line, a
// binary attachment with a content type and a text attachment with an empty type.
MailMessage richMessage(const QString &subject)
{
    MailMessage message(MailAddress(QStringLiteral("alice@example.org"), QString::fromUtf8("Älice")),
                        {MailAddress(QStringLiteral("bob@example.org"), QStringLiteral("Bob")),
                         MailAddress(QStringLiteral("carol@example.org"), QString())},
                        subject, QStringLiteral("body\n.\n"), -3);
    message.addAttachment(MailAttachment(QByteArray("\0\1\2", 3), QStringLiteral("a.bin"),
                                         QStringLiteral("x/y")));
    message.addAttachment(MailAttachment("text", QStringLiteral("b.txt"), QString()));
    return message;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SmtpBackupTest : public test_support::LogCapturingTest
{
protected:
    QString backupName() { return QDir(tempPath()).filePath(QStringLiteral("outbox")); }
    QString backupPath() { return backupName() + QStringLiteral(".mail.backup"); }

    void writeBackup(const QByteArray &bytes)
    {
        QFile file(backupPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(SmtpBackupTest, FileLayoutAsBuiltByHand)
{
    // A string entry is the tag byte 26, its UTF-8 size as the four bytes of a qint32 in host
    // order, then the UTF-8 bytes.
    const auto string = [](const QByteArray &utf8) {
        const qint32 size = qint32(utf8.size());
        return char(26) + QByteArray(reinterpret_cast<const char *>(&size), 4) + utf8;
    };
    // A nested list is the tag byte 22, the size in bytes of its entries, then the entries.
    const auto nested = [](const QByteArray &entries) {
        const qint32 size = qint32(entries.size());
        return char(22) + QByteArray(reinterpret_cast<const char *>(&size), 4) + entries;
    };
    // The attachment's fields come in the order content type, name, data. The 7 literal bytes are
    // a four-byte size of 3 followed by the bytes 0, 1 and 2.
    const QByteArray attachment = nested(string("x/y") + string("a.bin") + char(24)
                                         + QByteArray("\3\0\0\0\0\1\2", 7));
    // The message fields come in the order sender address, sender name, recipient list of address
    // and name pairs, subject, body, body type, attachment list. The byte 0xfd is -3 as a signed
    // byte, matching the expected body type.
    const QByteArray message = nested(
        string("alice@example.org") + string("\xc3\x84lice")
        + nested(nested(string("bob@example.org") + string("Bob")))
        + string("Hi") + string("body") + QByteArray("\2\xfd", 2) + nested(attachment));
    writeBackup(message);

    // A successful load deletes the file, and the restored entry carries an empty tag.
    const QList<QueuedMail> restored = loadSmtpBackup(backupName());
    MailMessage expected(MailAddress(QStringLiteral("alice@example.org"), QString::fromUtf8("Älice")),
                         {MailAddress(QStringLiteral("bob@example.org"), QStringLiteral("Bob"))},
                         QStringLiteral("Hi"), QStringLiteral("body"), -3);
    expected.addAttachment(MailAttachment(QByteArray("\0\1\2", 3), QStringLiteral("a.bin"),
                                          QStringLiteral("x/y")));
    EXPECT_EQ(restored, QList<QueuedMail>{QueuedMail(expected, QString())});
    EXPECT_FALSE(QFile::exists(backupPath()));

    saveSmtpBackup(backupName(), restored);
    // Saving the restored queue writes back exactly the bytes built by hand.
    EXPECT_EQ(readFile(backupPath()), message);
}

TEST_F(SmtpBackupTest, RoundTripAndNothingForEmptyQueueOrName)
{
    const QList<QueuedMail> queue{QueuedMail(richMessage(QStringLiteral("1")), QStringLiteral("t")),
                                  QueuedMail(richMessage(QString()), QString())};
    saveSmtpBackup(backupName(), queue);
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, QStringLiteral("Backupping 2 messages for "
                                                                  "session: ")),
              1);
    const QList<QueuedMail> restored = loadSmtpBackup(backupName());
    ASSERT_EQ(restored.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(restored[i].mailMessage(), queue[i].mailMessage());
        // Tags are not stored, so even the first message's "t" comes back empty.
        EXPECT_TRUE(restored[i].mailTag().isEmpty());
    }
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg,
                                       QStringLiteral("Restored 2 messages from previous "
                                                      "session: ")
                                           + backupName()),
              1);
    EXPECT_FALSE(QFile::exists(backupPath()));

    // An empty queue or an empty name writes nothing, so the temporary directory stays empty.
    saveSmtpBackup(backupName(), {});
    saveSmtpBackup(QString(), queue);
    EXPECT_TRUE(QDir(tempPath()).isEmpty());
    EXPECT_TRUE(loadSmtpBackup(backupName()).isEmpty());
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(SmtpBackupTest, CorruptFileIsLoggedByItsHeadAndKept)
{
    ArgList wrongType;
    wrongType.appendString(QStringLiteral("not a message"));
    ArgList shortMessage;
    ArgList fields;
    fields.appendString(QStringLiteral("a@b.org"));
    shortMessage.appendArgList(fields);
    // A 1000-character string entry is cut to 600 bytes, so the size it declares exceeds what
    // remains.
    const QByteArray truncated = [] {
        ArgList list;
        ArgList entry;
        entry.appendString(QString(1000, u'q'));
        list.appendArgList(entry);
        return list.toByteArray().left(600);
    }();
    // The cases are a truncated entry, a string where a message list is expected, a message with
    // only one field and 5000 bytes of 0xee.
    const QByteArray cases[] = {truncated, wrongType.toByteArray(), shortMessage.toByteArray(),
                                QByteArray(5000, '\xee')};
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.size());
        logs().clear();
        writeBackup(bytes);
        EXPECT_TRUE(loadSmtpBackup(backupName()).isEmpty());
        // A file that fails to parse stays on disk unchanged.
        EXPECT_EQ(readFile(backupPath()), bytes);
        ASSERT_EQ(criticalCountStartingWith(QStringLiteral("Failed to parse serialized SMTP "
                                                           "backup: ")
                                            + backupPath()),
                  1);
        // The log line gives the size and the first 256 bytes in spaced hex (767 characters),
        // which keeps it under 1000 characters even for the 5000-byte case.
        const QString line = logs().linesOfType(QtCriticalMsg).first().text;
        EXPECT_TRUE(line.contains(QStringLiteral(", %1 bytes, ").arg(bytes.size())));
        EXPECT_TRUE(line.contains(QString::fromLatin1(bytes.left(256).toHex(' '))));
        EXPECT_LE(line.size(), 1000);
    }
}

TEST_F(SmtpBackupTest, UnsentMessagesOfOneClientAreSentByTheNext)
{
    FakeMailPeer peer;
    const SmtpClientConfig config(SmtpClientConfig::Smtp, QStringLiteral("127.0.0.1"), peer.port(),
                                  QString(), QString(), true);
    {
        // Its server never gets past the greeting.
        std::unique_ptr<SmtpClient> first(SmtpClient::create(config, backupName(), nullptr));
        // The peer accepts but never greets, so both messages stay queued. Destroying the client
        // at the end of the scope leaves them in the backup, as checked just after.
        ASSERT_TRUE(first->send(richMessage(QStringLiteral("one")), QStringLiteral("a")));
        ASSERT_TRUE(first->send(richMessage(QStringLiteral("two")), QStringLiteral("b")));
        ASSERT_TRUE(peer.waitForConnection());
    }
    ASSERT_TRUE(QFile::exists(backupPath()));

    std::unique_ptr<SmtpClient> second(SmtpClient::create(config, backupName(), nullptr));
    ClientProbe probe(second.get());
    // Creating the second client loads the backup and deletes it at once.
    EXPECT_FALSE(QFile::exists(backupPath()));
    ASSERT_TRUE(second->send(richMessage(QStringLiteral("three")), QStringLiteral("c")));
    ASSERT_TRUE(peer.waitForConnection(2));
    peer.send("220 hi\r\n");
    // wire accumulates everything the client wrote on this connection, because expectThenSend
    // compares the whole received text.
    QByteArray wire = "EHLO 127.0.0.1\r\n";
    for (int i = 0; i < 3; ++i) {
        // The first reply answers EHLO. In later rounds, "250 queued" answers the previous
        // message's end of data, and the client then begins the next message with MAIL FROM.
        EXPECT_TRUE(peer.expectThenSend(wire, i == 0 ? "250 ok\r\n" : "250 queued\r\n"));
        wire += "MAIL FROM: <alice@example.org>\r\n";
        EXPECT_TRUE(peer.expectThenSend(wire, "250 ok\r\n"));
        wire += "RCPT TO: <bob@example.org>\r\n";
        EXPECT_TRUE(peer.expectThenSend(wire, "250 ok\r\n"));
        wire += "RCPT TO: <carol@example.org>\r\n";
        EXPECT_TRUE(peer.expectThenSend(wire, "250 ok\r\n"));
        wire += "DATA\r\n";
        EXPECT_TRUE(peer.expectThenSend(wire, "354 go\r\n"));
        // Waits for the end-of-data sequence, then takes everything received so far as the new
        // baseline.
        ASSERT_TRUE(test_support::waitUntil([&] { return peer.received().endsWith("\r\n.\r\n"); }));
        wire = peer.received();
    }
    peer.send("250 queued\r\n");
    ASSERT_TRUE(probe.waitForFinished(3));
    // Restored messages report empty tags, the new message keeps "c", and all three finish in
    // queue order.
    EXPECT_EQ(probe.finished(),
              (QList<ClientProbe::Finished>{{QString(), SmtpClientError::NoError},
                                            {QString(), SmtpClientError::NoError},
                                            {QStringLiteral("c"), SmtpClientError::NoError}}));
    const QByteArray subjects[] = {"Subject: =?UTF-8?B?" + QByteArray("one").toBase64(),
                                   "Subject: =?UTF-8?B?" + QByteArray("two").toBase64(),
                                   "Subject: =?UTF-8?B?" + QByteArray("three").toBase64()};
    // The two restored messages go out before the newly sent one, in their original order.
    EXPECT_LT(wire.indexOf(subjects[0]), wire.indexOf(subjects[1]));
    EXPECT_LT(wire.indexOf(subjects[1]), wire.indexOf(subjects[2]));
    second.reset();
    // With nothing left unsent, destroying the client writes no backup.
    EXPECT_FALSE(QFile::exists(backupPath()));
}

} // namespace
