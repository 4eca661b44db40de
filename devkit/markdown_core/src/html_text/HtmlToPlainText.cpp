/*
 * Decodes single character references and hands whole conversions to HtmlToPlainTextConverter.
 * decodeHtmlEntity strips the ampersand and dispatches on "#" to the numeric or the named decoder,
 * and both cut their text at its first ";". The numeric path ends in codePointToText, which builds
 * UTF-8 bytes and lets QString::fromUtf8 produce the UTF-16 text.
 */
#include "html_text/HtmlToPlainText.h"

#include "html_text/HtmlNamedEntities.h"
#include "html_text/HtmlToPlainTextConverter.h"

namespace {

QStringView range(const QChar *first, const QChar *last)
{
    return QStringView(first, last - first);
}

// The characters up to the first ";".
QStringView beforeSemicolon(QStringView text)
{
    const qsizetype semicolon = text.indexOf(u';');
    return semicolon < 0 ? text : text.first(semicolon);
}

} // namespace

QString htmlToPlainText(const QString &html, int options)
{
    return HtmlToPlainTextConverter(options).convert(html);
}

QString decodeHtmlEntity(const QChar *first, const QChar *last)
{
    QStringView text = range(first, last);
    if (text.startsWith(u'&'))
        text = text.sliced(1);
    if (text.isEmpty())
        return QString();
    // For "&#x41;": the ampersand goes, "#x41;" starts with "#", and "x41;" reaches the numeric
    // decoder, which reads 0x41 and returns "A".
    if (text.startsWith(u'#'))
        return decodeNumericHtmlEntity(text.data() + 1, text.data() + text.size());
    return decodeNamedHtmlEntity(text.data(), text.data() + text.size());
}

QString decodeNumericHtmlEntity(const QChar *first, const QChar *last)
{
    QStringView text = range(first, last);
    if (text.isEmpty())
        return QString();
    int base = 10;
    if (text.startsWith(u'x') || text.startsWith(u'X')) {
        base = 16;
        text = text.sliced(1);
    }
    bool ok = false;
    const qlonglong value = beforeSemicolon(text).toLongLong(&ok, base);
    // The upper bound keeps the quint32 cast below from wrapping; codePointToText then rejects
    // anything above U+10FFFF.
    if (!ok || value <= 0 || value > 0xFFFFFFFFLL)
        return QString();
    return codePointToText(quint32(value));
}

QString decodeNamedHtmlEntity(const QChar *first, const QChar *last)
{
    return htmlNamedEntities.value(beforeSemicolon(range(first, last)).toString());
}

QString codePointToText(quint32 codePoint)
{
    if (codePoint > 0x10FFFF)
        return QString();
    char bytes[4];
    int size = 0;
    // UTF-8 by range, e.g. U+00E9: 0xC0|(0xE9>>6) gives 0xC3 and 0x80|(0xE9&0x3F) gives 0xA9.
    if (codePoint < 0x80) {
        bytes[size++] = char(codePoint);
    } else if (codePoint < 0x800) {
        bytes[size++] = char(0xC0 | (codePoint >> 6));
        bytes[size++] = char(0x80 | (codePoint & 0x3F));
    } else if (codePoint <= 0xFFFF) {
        bytes[size++] = char(0xE0 | (codePoint >> 12));
        bytes[size++] = char(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[size++] = char(0x80 | (codePoint & 0x3F));
    } else {
        bytes[size++] = char(0xF0 | (codePoint >> 18));
        bytes[size++] = char(0x80 | ((codePoint >> 12) & 0x3F));
        bytes[size++] = char(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[size++] = char(0x80 | (codePoint & 0x3F));
    }
    return QString::fromUtf8(bytes, size);
}
