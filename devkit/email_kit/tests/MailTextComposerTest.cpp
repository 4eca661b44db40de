/*
 * Checks the wire text the composer builds for a message. The tests cover encoded words in
 * headers, folding of long headers, dot-stuffing and CRLF normalization of the body, the switch to
 * base64 for overlong lines, multipart layout with attachments, the Date text and boundary
 * generation. Composition uses a fixed boundary and date so that whole outputs can be compared
 * byte for byte.
 */
#include "impl/MailTextComposer.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using email_kit_impl::MailTextComposer;

namespace {

// 32 lowercase hex characters, the same shape newBoundary is checked to produce in the last test.
const QByteArray kBoundary = "0123456789abcdef0123456789abcdef";

QDateTime fixedDate()
{
    // 2023-11-14 23:13:20 at UTC+01:00.
    return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, QTimeZone(3600));
}

MailMessage messageWithBody(const QString &body, int bodyType = MailMessage::PlainText)
{
    return MailMessage(MailAddress(QStringLiteral("alice@example.org"), QStringLiteral("Alice")),
                       {MailAddress(QStringLiteral("bob@example.org"), QStringLiteral("Bob"))},
                       QStringLiteral("Hi"), body, bodyType);
}

QByteArray compose(const MailMessage &message)
{
    return MailTextComposer::compose(message, kBoundary, fixedDate());
}

// The text part's lines between the header block and the final ".".
QByteArray bodyOf(const QByteArray &text)
{
    // The +4 skips the blank line that ends the headers, and the -3 drops the final ".\r\n". The
    // result is the body including its last CRLF.
    const qsizetype start = text.indexOf("\r\n\r\n") + 4;
    return text.mid(start, text.size() - start - 3);
}

QByteArray base64Encoded(const char *text)
{
    return QByteArray(text).toBase64();
}

TEST(MailTextComposerTest, SingleTextPartAsWritten)
{
    // Each display name and the subject become one UTF-8 base64 encoded word. The short body is
    // sent 8bit and followed by the lone period line that ends the data.
    const QByteArray expected = "From: =?UTF-8?B?" + base64Encoded("Alice")
                                + "?= <alice@example.org>\r\n"
                                  "To: =?UTF-8?B?"
                                + base64Encoded("Bob")
                                + "?= <bob@example.org>\r\n"
                                  "Date: Tue, 14 Nov 2023 23:13:20 +0100\r\n"
                                  "Subject: =?UTF-8?B?"
                                + base64Encoded("Hi")
                                + "?=\r\n"
                                  "MIME-Version: 1.0\r\n"
                                  "Content-Type: text/plain; charset=UTF-8\r\n"
                                  "Content-Transfer-Encoding: 8bit\r\n"
                                  "\r\n"
                                  "Hello\r\n"
                                  ".\r\n";
    EXPECT_EQ(compose(messageWithBody(QStringLiteral("Hello"))), expected);
}

TEST(MailTextComposerTest, BodyLinesMadeSafeForTheWire)
{
    struct Case
    {
        const char *name;
        QString body;
        QByteArray bodyOnWire;
    };
    // Every line-break form (LF, CR, CRLF) becomes CRLF, a period that starts a line gets a second
    // period, and the body always ends in CRLF. So "a\nb\n" gains an empty last line, "a\r\r\nb"
    // counts CR and CRLF as two breaks, and an empty body is a lone CRLF.
    const Case cases[] = {
        {"leading periods doubled", QStringLiteral(".\n..x\nend."), "..\r\n...x\r\nend.\r\n"},
        {"period line alone", QStringLiteral("a\r\n.\r\nb"), "a\r\n..\r\nb\r\n"},
        {"period first in body", QStringLiteral(".hidden"), "..hidden\r\n"},
        {"bare LF", QStringLiteral("a\nb\n"), "a\r\nb\r\n\r\n"},
        {"bare CR", QStringLiteral("a\rb"), "a\r\nb\r\n"},
        {"CR CR LF", QStringLiteral("a\r\r\nb"), "a\r\n\r\nb\r\n"},
        {"LF CR", QStringLiteral("a\n\rb"), "a\r\n\r\nb\r\n"},
        {"empty body", QString(), "\r\n"},
        {"998 octets stays 8bit", QString(998, u'x'), QByteArray(998, 'x') + "\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray text = compose(messageWithBody(c.body));
        EXPECT_EQ(bodyOf(text), c.bodyOnWire);
        // Every case stays 8bit, including a line of 998 octets.
        EXPECT_TRUE(text.contains("Content-Transfer-Encoding: 8bit\r\n"));
    }
}

TEST(MailTextComposerTest, OverlongBodyLineSendsTheTextPartAsBase64)
{
    struct Case
    {
        const char *name;
        QString body;
    };
    const QString line999(999, u'y');
    // Each case has a line above 998 octets only after stuffing or UTF-8 encoding. A period plus
    // 997 x is 998 characters, but the added period makes 999. The 500 é characters are 1000 UTF-8
    // bytes.
    const Case cases[] = {
        {"999 octets", line999},
        {"1000 octets between short lines", QStringLiteral("a\n") + QString(1000, u'z')
                                                + QStringLiteral("\nb")},
        {"998 octets after a period, stuffed to 999", QStringLiteral(".") + QString(997, u'x')},
        {"1000 octets of two-byte characters", QString(500, QChar(0x00e9))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray text = compose(messageWithBody(c.body));
        EXPECT_TRUE(text.contains("Content-Transfer-Encoding: base64\r\n\r\n"));
        const QList<QByteArray> lines = bodyOf(text).split('\n');
        QByteArray base64;
        for (const QByteArray &line : lines) {
            EXPECT_LE(line.size(), 77); // 76 and the CR
            // trimmed removes the CR that splitting on LF leaves at each line end.
            base64 += line.trimmed();
        }
        // The decoded base64 is the body with LF turned into CRLF but with no dot-stuffing, so the
        // third case decodes starting with a single period.
        QByteArray canonical = c.body.toUtf8();
        canonical.replace("\n", "\r\n");
        EXPECT_EQ(QByteArray::fromBase64(base64), canonical);
    }
}

TEST(MailTextComposerTest, BodyTypeChoosesTheTextType)
{
    struct Case
    {
        int bodyType;
        QByteArray contentType;
    };
    // An unknown body type such as 5 falls back to text/plain, and the Content-Type line comes
    // right after MIME-Version.
    const Case cases[] = {
        {MailMessage::PlainText, "Content-Type: text/plain; charset=UTF-8\r\n"},
        {MailMessage::Html, "Content-Type: text/html; charset=UTF-8\r\n"},
        {5, "Content-Type: text/plain; charset=UTF-8\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bodyType);
        EXPECT_TRUE(compose(messageWithBody(QStringLiteral("x"), c.bodyType))
                        .contains("MIME-Version: 1.0\r\n" + c.contentType));
    }
}

TEST(MailTextComposerTest, EncodedWordsStayShortAndSplitBetweenCharacters)
{
    struct Case
    {
        const char *name;
        QString text;
        int wordCount;
    };
    // The counts show a word carries at most 45 bytes of text (60 base64 characters plus 12 of
    // framing) and splits only between characters. 40 é are 80 bytes, at 22 characters per word,
    // so 2 words. 31 € are 93 bytes, split 45+45+3, so 3 words. 20 four-byte characters are 80
    // bytes, split 44+36, so 2 words. "a" plus 30 € split 43+45+3, so 3 words.
    const Case cases[] = {
        {"empty", QString(), 1},
        {"45 ASCII bytes fill one word", QString(45, u'a'), 1},
        {"46 ASCII bytes need two", QString(46, u'a'), 2},
        {"two-byte characters", QString(40, QChar(0x00e9)), 2},
        {"three-byte characters", QString(31, QChar(0x20ac)), 3},
        {"four-byte characters", QString::fromUcs4(std::u32string(20, U'\U0001F600').data(), 20),
         2},
        {"mixed", QStringLiteral("a") + QString(30, QChar(0x20ac)), 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QByteArray> words = MailTextComposer::encodedWords(c.text);
        EXPECT_EQ(words.size(), c.wordCount);
        QByteArray decoded;
        for (const QByteArray &word : words) {
            EXPECT_LE(word.size(), MailTextComposer::kMaxEncodedWordLength);
            ASSERT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?="));
            // Drops the 10-character "=?UTF-8?B?" prefix and the 2-character "?=" suffix, leaving
            // the base64 payload.
            const QByteArray piece = QByteArray::fromBase64(word.mid(10, word.size() - 12));
            // Each word is whole UTF-8 on its own.
            EXPECT_EQ(QString::fromUtf8(piece).toUtf8(), piece);
            decoded += piece;
        }
        EXPECT_EQ(QString::fromUtf8(decoded), c.text);
    }
    EXPECT_EQ(MailTextComposer::encodedWords(QString()), QList<QByteArray>{"=?UTF-8?B?\?="});
}

TEST(MailTextComposerTest, LongHeadersFoldedAtWordBoundaries)
{
    const QList<MailAddress> recipients{
        MailAddress(QStringLiteral("bob@example.org"), QStringLiteral("Bob")),
        MailAddress(QStringLiteral("carol@example.org"), QString()),
        MailAddress(QStringLiteral("dave@example.org"), QString(60, u'D')),
    };
    const MailMessage message(MailAddress(QStringLiteral("alice@example.org"), QString()),
                              recipients, QString(100, QChar(0x00fc)), QStringLiteral("x"), 0);
    const QByteArray text = compose(message);
    // The +2 keeps the CRLF of the last header line in the block.
    const QByteArray headerBlock = text.left(text.indexOf("\r\n\r\n") + 2);

    // Bob and carol fit on the To line, and an empty display name still gives an empty encoded
    // word. Dave's 60-byte name splits into 45 and 15 bytes. Each piece goes on its own
    // continuation line that starts with a space, and the address follows the last word.
    const QByteArray expectedTo
        = "To: =?UTF-8?B?Qm9i?= <bob@example.org>, =?UTF-8?B?\?= <carol@example.org>,\r\n"
          " =?UTF-8?B?"
          + QByteArray(45, 'D').toBase64() + "?=\r\n =?UTF-8?B?" + QByteArray(15, 'D').toBase64()
          + "?= <dave@example.org>\r\n";
    EXPECT_TRUE(headerBlock.contains(expectedTo)) << headerBlock.constData();
    EXPECT_TRUE(headerBlock.contains("From: =?UTF-8?B?\?= <alice@example.org>\r\n"));
    // 200 bytes of subject: five words, each on a line of its own.
    EXPECT_EQ(headerBlock.count("\r\n =?UTF-8?B?"), 2 + 4);
    // The six continuation lines counted above are the two from To plus the four subject words
    // after the first.
    for (const QByteArray &line : headerBlock.split('\n'))
        EXPECT_LE(line.size(), 78 + 1 + 9) << line.constData(); // "Subject: " before a word
}

TEST(MailTextComposerTest, AttachmentsMakeAMultipartMessage)
{
    MailMessage message = messageWithBody(QStringLiteral("See attached."));
    QByteArray data(100, '\0');
    // i * 7 wrapped to a char spreads the 100 bytes over the whole byte range, so the attachment
    // is binary.
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    message.addAttachment(MailAttachment(data, QStringLiteral("report.bin"), QString()));
    // The null attachment leaves no part: the expected body has only two attachment parts.
    message.addAttachment(MailAttachment());
    // The CRLF in the name travels only inside the base64 encoded word, and a content type
    // containing CRLF is replaced by application/octet-stream. Its 16-byte name makes a
    // 36-character word, which would push the line past 78 (43 + 36 + quote), so filename folds
    // onto a new line. The 28-character "report.bin" word fits.
    message.addAttachment(MailAttachment("x", QStringLiteral("n\r\nX-Injected: 1"),
                                         QStringLiteral("text/plain\r\nX-Injected: 1")));

    // 100 bytes become 136 base64 characters, written as lines of 76 and 60.
    const QByteArray base64 = data.toBase64();
    const QByteArray expectedBody
        = "Content-Type: multipart/mixed; boundary=" + kBoundary
          + "\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
            "--"
          + kBoundary
          + "\r\nContent-Disposition: inline\r\n"
            "Content-Type: text/plain; charset=UTF-8\r\n"
            "Content-Transfer-Encoding: 8bit\r\n\r\n"
            "See attached.\r\n"
            "--"
          + kBoundary
          + "\r\nContent-Disposition: attachment; filename=\"=?UTF-8?B?"
          + base64Encoded("report.bin")
          + "?=\"\r\n"
            "Content-Type: application/octet-stream\r\n"
            "Content-Transfer-Encoding: base64\r\n\r\n"
          + base64.left(76) + "\r\n" + base64.mid(76) + "\r\n"
            "--"
          + kBoundary
          + "\r\nContent-Disposition: attachment;\r\n filename=\"=?UTF-8?B?"
          + base64Encoded("n\r\nX-Injected: 1")
          + "?=\"\r\n"
            "Content-Type: application/octet-stream\r\n"
            "Content-Transfer-Encoding: base64\r\n\r\n"
            "eA==\r\n"
            "--"
          + kBoundary + "--\r\n.\r\n";
    const QByteArray text = compose(message);
    // Matching from MIME-Version on leaves out the From, To, Date and Subject lines checked
    // elsewhere.
    EXPECT_TRUE(text.endsWith("MIME-Version: 1.0\r\n" + expectedBody)) << text.constData();
}

TEST(MailTextComposerTest, OnlyNullAttachmentsStillMultipart)
{
    // A message whose only attachment is null is still multipart, and the closing boundary follows
    // the text part directly.
    MailMessage message = messageWithBody(QStringLiteral("x"));
    message.addAttachment(MailAttachment());
    const QByteArray text = compose(message);
    EXPECT_TRUE(text.endsWith("Content-Disposition: inline\r\n"
                              "Content-Type: text/plain; charset=UTF-8\r\n"
                              "Content-Transfer-Encoding: 8bit\r\n\r\nx\r\n--"
                              + kBoundary + "--\r\n.\r\n"));
}

TEST(MailTextComposerTest, DateTextCarriesTheOffset)
{
    struct Case
    {
        int offsetSeconds;
        QByteArray expected;
    };
    const qint64 millis = 1'700'000'000'000; // 22:13:20 UTC, a Tuesday
    // +14:00 moves the date past midnight to Wednesday, and -05:30 shows that the minutes of the
    // offset are kept.
    const Case cases[] = {
        {0, "Tue, 14 Nov 2023 22:13:20 +0000"},
        {3600, "Tue, 14 Nov 2023 23:13:20 +0100"},
        {-(5 * 3600 + 30 * 60), "Tue, 14 Nov 2023 16:43:20 -0530"},
        {14 * 3600, "Wed, 15 Nov 2023 12:13:20 +1400"},
        {-12 * 3600, "Tue, 14 Nov 2023 10:13:20 -1200"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offsetSeconds);
        EXPECT_EQ(MailTextComposer::dateText(
                      QDateTime::fromMSecsSinceEpoch(millis, QTimeZone(c.offsetSeconds))),
                  c.expected);
    }
    // The day of the month has no leading zero, while the hour, minute and second keep two digits.
    EXPECT_EQ(MailTextComposer::dateText(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9),
                                                   QTimeZone(0))),
              "Tue, 5 Mar 2024 07:08:09 +0000");
}

TEST(MailTextComposerTest, BoundariesAreFreshHexadecimal)
{
    const QByteArray first = MailTextComposer::newBoundary();
    const QByteArray second = MailTextComposer::newBoundary();
    EXPECT_NE(first, second);
    for (const QByteArray &boundary : {first, second}) {
        EXPECT_EQ(boundary.size(), 32);
        // QByteArray::toHex writes lowercase and fromHex skips non-hex characters, so the round
        // trip holds only for 32 lowercase hex digits.
        EXPECT_EQ(QByteArray::fromHex(boundary).toHex(), boundary);
    }
}

} // namespace
