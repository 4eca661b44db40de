/*
 * Splits one raw reply line into its code, whether it ends its reply (a space as fourth byte) or
 * more lines follow (a '-'), the first word of the text and the rest after it.
 */
#include "SmtpLine.h"

namespace email_kit_impl {

namespace {

constexpr qsizetype kCodeLength = 3;

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int replyCode(const QByteArray &line)
{
    bool ok = false;
    const int code = QString::fromUtf8(line.left(kCodeLength)).toInt(&ok, 10);
    // A non-number or a code outside 200..599 yields 0, which parse takes as no reply line.
    return ok && code >= 200 && code <= 599 ? code : 0;
}

} // namespace

SmtpLine::SmtpLine(bool isLast, int code, const QString &firstWord, const QString &rest)
    : m_isValid(true)
    , m_isLast(isLast)
    , m_code(code)
    , m_firstWord(firstWord)
    , m_rest(rest)
{
}

SmtpLine SmtpLine::parse(const QByteArray &line)
{
    if (line.size() < kCodeLength)
        return {};
    const int code = replyCode(line);
    if (code == 0)
        return {};
    if (line.size() == kCodeLength)
        return SmtpLine(true, code, {}, {});

    const char separator = line[kCodeLength];
    const QByteArray text = line.mid(kCodeLength + 1);
    qsizetype wordEnd = 0;
    while (wordEnd < text.size() && !isWhiteSpace(text[wordEnd]))
        ++wordEnd;
    const QString firstWord = QString::fromUtf8(text.left(wordEnd));
    // Skips the single whitespace byte after the first word; for "250 OK" wordEnd is 2 and mid(3),
    // past the end, gives an empty rest.
    const QString rest = QString::fromUtf8(text.mid(wordEnd + 1));

    if (separator == ' ')
        return SmtpLine(true, code, firstWord, rest);
    if (separator == '-' && !firstWord.isEmpty())
        return SmtpLine(false, code, firstWord, rest);
    return {};
}

} // namespace email_kit_impl
