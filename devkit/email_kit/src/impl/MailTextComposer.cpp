/*
 * Turns a MailMessage into the finished DATA text: headers built from folded token lists, a text
 * part in 8bit or base64, and optional base64 attachment parts between boundary lines. compose
 * calls headers first, then textPart and attachmentPart, and dot-stuffs the whole text only at the
 * end, so the closing "." line is added after stuffing and stays single. Names, subject and file
 * names pass through encodedWords, whose list is never empty. Every helper works on UTF-8 bytes
 * and writes CR LF line ends only.
 */
#include "MailTextComposer.h"

#include "prime/Clock.h"

#include <QLocale>
#include <QUuid>

namespace email_kit_impl {

namespace {

// RFC 5322 recommends header lines of at most 78 characters.
constexpr qsizetype kFoldColumn = 78;
const QByteArray kEncodedWordPrefix = "=?UTF-8?B?";
const QByteArray kEncodedWordSuffix = "?=";
const QByteArray kCrLf = "\r\n";

// The most UTF-8 bytes whose base64 fits in one encoded word.
constexpr qsizetype maxEncodedWordBytes()
{
    // The 10 and 2 are the lengths of kEncodedWordPrefix and kEncodedWordSuffix, and base64 takes
    // 4 characters per 3 bytes: (75 - 12) / 4 * 3 = 45 bytes, which encode to 60 characters, 72
    // with prefix and suffix.
    return (MailTextComposer::kMaxEncodedWordLength - 10 - 2) / 4 * 3;
}

bool isUtf8ContinuationByte(char c)
{
    // Bytes of the form 10xxxxxx continue a multi-byte UTF-8 character; a cut before one would
    // split that character.
    return (uchar(c) & 0xC0) == 0x80;
}

// Tokens separated by single spaces, folded before a token that would pass
// the fold column.
QByteArray foldedHeader(const QByteArray &name, const QList<QByteArray> &tokens)
{
    QByteArray header = name + ':';
    qsizetype column = header.size();
    for (const QByteArray &token : tokens) {
        // The second test never folds while the line holds only the name and colon, so the first
        // token always stays beside the name; a single token longer than the space left is kept
        // whole and may pass the column. Example: after "From:" (column 5), a 70-byte token
        // reaches column 76 and stays; a following 5-byte token would reach 82 and goes to a new
        // line.
        if (column + 1 + token.size() > kFoldColumn && column > name.size() + 1) {
            // The next token's leading space then starts the continuation line, as a folded header
            // line needs.
            header += "\r\n";
            column = 0;
        }
        header += ' ' + token;
        column += 1 + token.size();
    }
    return header + kCrLf;
}

QList<QByteArray> mailboxTokens(const MailAddress &mailbox)
{
    QList<QByteArray> tokens = MailTextComposer::encodedWords(mailbox.name());
    tokens.append('<' + mailbox.address().toUtf8() + '>');
    return tokens;
}

QList<QByteArray> recipientTokens(const QList<MailAddress> &recipients)
{
    QList<QByteArray> tokens;
    for (const MailAddress &recipient : recipients) {
        // The comma is joined to the previous mailbox's last token, so a fold never puts it at the
        // start of a line.
        if (!tokens.isEmpty())
            tokens.last() += ',';
        tokens += mailboxTokens(recipient);
    }
    return tokens;
}

// Bare CR and bare LF become CR LF; CR LF stays.
QByteArray withCrLfLineEnds(const QByteArray &text)
{
    QByteArray result;
    result.reserve(text.size() + text.size() / 32);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Example: "a\rb\nc\r\nd" becomes "a\r\nb\r\nc\r\nd"; skipping the LF keeps a CR LF pair
        // from turning into two line ends.
        if (c == '\r') {
            result += kCrLf;
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            result += kCrLf;
        } else {
            result += c;
        }
    }
    return result;
}

// Counts the period that dot-stuffing will add in front of a line.
bool hasOverlongLine(const QByteArray &crLfText)
{
    qsizetype lineStart = 0;
    // The <= makes the loop also see the empty piece after a trailing CR LF; the last step moves
    // lineStart past the size, which ends the loop.
    while (lineStart <= crLfText.size()) {
        qsizetype lineEnd = crLfText.indexOf(kCrLf, lineStart);
        if (lineEnd < 0)
            lineEnd = crLfText.size();
        // Example: a line of 998 octets that starts with "." counts as 999 and sends the body as
        // base64.
        const bool isStuffed = lineEnd > lineStart && crLfText[lineStart] == '.';
        if (lineEnd - lineStart + (isStuffed ? 1 : 0) > MailTextComposer::kMaxLineOctets)
            return true;
        lineStart = lineEnd + kCrLf.size();
    }
    return false;
}

QByteArray wrappedBase64(const QByteArray &data)
{
    const QByteArray base64 = data.toBase64();
    QByteArray result;
    // Example: 100 data bytes give 136 base64 characters and two lines, of 76 and 60, each ending
    // in CR LF; empty data gives an empty result.
    const qsizetype lineCount = (base64.size() + MailTextComposer::kBase64LineLength - 1)
                                / MailTextComposer::kBase64LineLength;
    result.reserve(base64.size() + lineCount * kCrLf.size());
    for (qsizetype i = 0; i < base64.size(); i += MailTextComposer::kBase64LineLength) {
        result += QByteArrayView(base64).sliced(
            i, qMin(MailTextComposer::kBase64LineLength, base64.size() - i));
        result += kCrLf;
    }
    return result;
}

// Every line that starts with a period gets one more (RFC 5321 4.5.2).
QByteArray dotStuffed(const QByteArray &crLfText)
{
    QByteArray result;
    result.reserve(crLfText.size() + 16);
    qsizetype lineStart = 0;
    // Only a line's first byte is checked, so a "." inside a line is left alone; a last line
    // without CR LF is copied as it is.
    while (lineStart < crLfText.size()) {
        if (crLfText[lineStart] == '.')
            result += '.';
        qsizetype next = crLfText.indexOf(kCrLf, lineStart);
        next = next < 0 ? crLfText.size() : next + kCrLf.size();
        result += QByteArrayView(crLfText).sliced(lineStart, next - lineStart);
        lineStart = next;
    }
    return result;
}

QByteArray textPart(const MailMessage &message)
{
    const QByteArray type = message.bodyType() == MailMessage::Html ? "text/html" : "text/plain";
    const QByteArray body = withCrLfLineEnds(message.body().toUtf8());
    QByteArray part = "Content-Type: " + type + "; charset=UTF-8\r\n";
    // Base64 keeps every line at 76 characters whatever the body holds; the 8bit body gets one
    // more CR LF to end the part.
    if (hasOverlongLine(body))
        return part + "Content-Transfer-Encoding: base64\r\n\r\n" + wrappedBase64(body);
    return part + "Content-Transfer-Encoding: 8bit\r\n\r\n" + body + kCrLf;
}

// A caller's MIME type goes into a header as it stands only when it cannot
// end the header line or carry bytes a header must not hold.
QByteArray safeMimeType(const QString &mimeType)
{
    for (QChar c : mimeType) {
        // Any character below space, DEL or beyond ASCII, CR and LF included, replaces the whole
        // type with the fallback, so toLatin1 loses nothing afterwards.
        if (c < u' ' || c >= QChar(0x7f))
            return "application/octet-stream";
    }
    return mimeType.toLatin1();
}

QByteArray attachmentPart(const MailAttachment &attachment, const QByteArray &boundary)
{
    // encodedWords returns at least one word, so first and last exist; with one word both calls
    // change it, giving filename="=?UTF-8?B?...?=".
    QList<QByteArray> filenameTokens = MailTextComposer::encodedWords(attachment.fileName());
    filenameTokens.first().prepend("filename=\"");
    filenameTokens.last().append('"');
    filenameTokens.prepend("attachment;");
    // The part has no closing line of its own: the next delimiter or compose's final
    // "--boundary--" follows its base64, which already ends in CR LF.
    return "--" + boundary + kCrLf + foldedHeader("Content-Disposition", filenameTokens)
           + "Content-Type: " + safeMimeType(attachment.mimeType()) + kCrLf
           + "Content-Transfer-Encoding: base64\r\n\r\n" + wrappedBase64(attachment.data());
}

QByteArray headers(const MailMessage &message, const QDateTime &date)
{
    // Date is not folded: its text is short and fixed in form.
    return foldedHeader("From", mailboxTokens(message.sender()))
           + foldedHeader("To", recipientTokens(message.recipients())) + "Date: "
           + MailTextComposer::dateText(date) + kCrLf
           + foldedHeader("Subject", MailTextComposer::encodedWords(message.subject()))
           + "MIME-Version: 1.0\r\n";
}

} // namespace

QByteArray MailTextComposer::compose(const MailMessage &message, const QByteArray &boundary,
                                     const QDateTime &date)
{
    QByteArray text = headers(message, date);
    if (message.attachments().isEmpty()) {
        text += textPart(message);
    } else {
        // The boundary stands unquoted in the parameter, and the blank line ends the multipart
        // headers before the first delimiter opens the text part.
        text += "Content-Type: multipart/mixed; boundary=" + boundary
                + "\r\nContent-Transfer-Encoding: 8bit\r\n\r\n--" + boundary
                + "\r\nContent-Disposition: inline\r\n" + textPart(message);
        for (const MailAttachment &attachment : message.attachments()) {
            if (!attachment.isNull())
                text += attachmentPart(attachment, boundary);
        }
        text += "--" + boundary + "--\r\n";
    }
    // Stuffing runs before the terminator is added, so the final line stays a lone "." and ends
    // the DATA.
    return dotStuffed(text) + ".\r\n";
}

QByteArray MailTextComposer::newBoundary()
{
    // The 16 UUID bytes in hex carry only 0-9 and a-f, so the boundary needs no quoting.
    return QUuid::createUuid().toRfc4122().toHex();
}

QDateTime MailTextComposer::currentDate()
{
    // Local time, so that dateText writes the local zone's offset.
    return QDateTime::fromMSecsSinceEpoch(Clock::current().utcMillis(), Qt::LocalTime);
}

QList<QByteArray> MailTextComposer::encodedWords(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QList<QByteArray> words;
    qsizetype start = 0;
    // A do-while, so an empty text still yields one word.
    do {
        // Example: with 45-byte pieces, a 3-byte character at bytes 44 to 46 moves end back to 44,
        // and the next word starts with that character's lead byte.
        qsizetype end = qMin(start + maxEncodedWordBytes(), utf8.size());
        while (end < utf8.size() && end > start && isUtf8ContinuationByte(utf8[end]))
            --end;
        words.append(kEncodedWordPrefix + utf8.mid(start, end - start).toBase64()
                     + kEncodedWordSuffix);
        start = end;
    } while (start < utf8.size());
    return words;
}

QByteArray MailTextComposer::dateText(const QDateTime &date)
{
    // Example: an offset of -16200 s gives 270 minutes and "-0430"; the % 24 keeps the hour to two
    // digits.
    const int offsetSeconds = date.offsetFromUtc();
    const int absoluteMinutes = qAbs(offsetSeconds) / 60;
    const QString offset = QStringLiteral("%1%2%3")
                               .arg(QLatin1Char(offsetSeconds < 0 ? '-' : '+'))
                               .arg(absoluteMinutes / 60 % 24, 2, 10, QLatin1Char('0'))
                               .arg(absoluteMinutes % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps day and month names in English, whatever the user's locale.
    return (QLocale::c().toString(date, QStringLiteral("ddd, d MMM yyyy hh:mm:ss")) + u' '
            + offset)
        .toLatin1();
}

} // namespace email_kit_impl
