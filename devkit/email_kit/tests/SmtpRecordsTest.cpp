/*
 * Tests the small value types of the email kit. It checks the names and descriptions of
 * SmtpClientError values and the critical messages they log, when MailAttachment is null and its
 * default MIME type, and which strings MailAddress::isAcceptableAddress allows. It also checks
 * that MailMessage keeps attachments in the order they were added. The fixture captures log
 * output, so the tests count critical messages through criticalCount and
 * criticalCountStartingWith.
 */
#include "MailAttachment.h"
#include "MailMessage.h"
#include "SmtpClientError.h"

#include "test_support/LogCapturingTest.h"

namespace {

using SmtpRecordsTest = test_support::LogCapturingTest;

TEST_F(SmtpRecordsTest, ErrorNamesAndDescriptions)
{
    struct Case
    {
        int value;
        const char *name;
        const char *description;
    };
    const Case cases[] = {
        {0, "NoError", ""},
        {1, "ConnectionError", "Connection to SMTP server failed"},
        {2, "AuthError", "Authentication to SMTP server failed"},
        {3, "SmtpServerError", "SMTP server internal error occurred"},
        {4, "InconsistentStateError", "Inconsistent state error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SmtpClientError(c.value).name(), QLatin1String(c.name));
        EXPECT_EQ(SmtpClientError(c.value).description(), QLatin1String(c.description));
    }
    // None of the listed values may log anything critical.
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(SmtpRecordsTest, UnlistedErrorValueIsNamedAndLoggedOnlyByName)
{
    for (int value : {7, -1, 5}) {
        SCOPED_TRACE(value);
        // The captured log is cleared on each round, so the count below sees only this value's
        // messages.
        logs().clear();
        EXPECT_EQ(SmtpClientError(value).description(),
                  QStringLiteral("Unhandled case: %1").arg(value));
        // description() of an unlisted value logs nothing critical; only name() logs, once, as the
        // next check expects.
        EXPECT_EQ(criticalCount(), 0);
        EXPECT_EQ(SmtpClientError(value).name(), QStringLiteral("Unknown(%1)").arg(value));
        EXPECT_EQ(criticalCountStartingWith(
                      QStringLiteral("Unexpected SmtpClientError::m_value: %1").arg(value)),
                  1);
    }
}

TEST_F(SmtpRecordsTest, AttachmentNeedsDataAndFileName)
{
    EXPECT_TRUE(MailAttachment(QByteArray(), QStringLiteral("a.txt"), QStringLiteral("text/plain"))
                    .isNull());
    EXPECT_TRUE(MailAttachment("data", QString(), QStringLiteral("text/plain")).isNull());
    // An attachment without data equals a default one, whatever its MIME type.
    EXPECT_EQ(MailAttachment(QByteArray(), QStringLiteral("a.txt"), QStringLiteral("x/y")),
              MailAttachment());

    // An empty MIME type falls back to application/octet-stream, while a given type is kept as it
    // is.
    const MailAttachment untyped("data", QStringLiteral("a.bin"), QString());
    EXPECT_FALSE(untyped.isNull());
    EXPECT_EQ(untyped.mimeType(), QStringLiteral("application/octet-stream"));
    EXPECT_EQ(MailAttachment("d", QStringLiteral("a.txt"), QStringLiteral("text/plain")).mimeType(),
              QStringLiteral("text/plain"));
}

TEST_F(SmtpRecordsTest, AcceptableAddresses)
{
    struct Case
    {
        QString address;
        bool isAcceptable;
    };
    // 254 - 12 leaves room for the 12 characters of "@example.org", so the first long address is
    // exactly 254 characters and is accepted; the next one has one more 'a', is 255 characters and
    // is rejected.
    const QString longLocalPart(254 - 12, u'a');
    // The rejected rows cover CR or LF, NUL, angle brackets, spaces and tabs, non-ASCII letters, a
    // missing or doubled @, an empty side of the @, and the null string.
    const Case cases[] = {
        {QStringLiteral("alice@example.org"), true},
        {QStringLiteral("a.b+tag@sub.example.org"), true},
        {longLocalPart + QStringLiteral("@example.org"), true},
        {longLocalPart + QStringLiteral("a@example.org"), false},
        {QStringLiteral("alice@example.org\r\nRCPT TO:<x@evil.org>"), false},
        {QStringLiteral("alice@example.org\nBcc: x@evil.org"), false},
        {QStringLiteral("alice@example.org\r"), false},
        {QString::fromUtf8("alice@example.org\0", 18), false},
        {QStringLiteral("alice@example.org>"), false},
        {QStringLiteral("<alice@example.org"), false},
        {QStringLiteral("alice @example.org"), false},
        {QStringLiteral("alice@example.org\t"), false},
        {QString::fromUtf8("zoë@example.org"), false},
        {QStringLiteral("alice.example.org"), false},
        {QStringLiteral("alice@bob@example.org"), false},
        {QStringLiteral("@example.org"), false},
        {QStringLiteral("alice@"), false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(MailAddress::isAcceptableAddress(c.address), c.isAcceptable);
    }
}

TEST_F(SmtpRecordsTest, MessageKeepsAttachmentsInOrder)
{
    MailMessage message(MailAddress(QStringLiteral("a@x.org"), QStringLiteral("A")),
                        {MailAddress(QStringLiteral("b@x.org"), QString())},
                        QStringLiteral("s"), QStringLiteral("b"), MailMessage::Html);
    EXPECT_FALSE(message.isNull());
    EXPECT_TRUE(message.attachments().isEmpty());
    const MailAttachment first("1", QStringLiteral("1.txt"), QString());
    const MailAttachment second("2", QStringLiteral("2.txt"), QString());
    message.addAttachment(first);
    message.addAttachment(second);
    EXPECT_EQ(message.attachments(), (QList<MailAttachment>{first, second}));
    // A default message is null, and so is its sender.
    EXPECT_TRUE(MailMessage().isNull());
    EXPECT_TRUE(MailMessage().sender().isNull());
}

} // namespace
