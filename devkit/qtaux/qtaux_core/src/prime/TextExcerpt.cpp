#include "prime/TextExcerpt.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// Long UTF-8 texts past the kept part are decoded in slices of this size,
// only to count their characters.
constexpr qsizetype countingSliceBytes = 64 * 1024;

// The end of a slice of at most `limit` bytes that does not split a
// character: moved back over at most three continuation bytes.
qsizetype sliceEnd(QByteArrayView utf8, qsizetype limit)
{
    if (limit >= utf8.size())
        return utf8.size();
    qsizetype end = limit;
    for (int step = 0; step < 3 && end > 1 && (quint8(utf8[end]) & 0xC0) == 0x80; ++step)
        --end;
    return end;
}

// As QString::fromUtf8 decodes, but keeping a U+FEFF at the start of the
// text or of a slice, which fromUtf8 would drop.
QString decodedUtf8(QByteArrayView utf8)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom
                                                          | QStringConverter::Flag::Stateless);
    return decoder.decode(utf8);
}

} // namespace

TextExcerpt::TextExcerpt(qsizetype maxLength)
    : m_maxLength(std::max<qsizetype>(maxLength, 0))
{
}

QString TextExcerpt::of(QStringView text, qsizetype maxLength)
{
    TextExcerpt excerpt(maxLength);
    excerpt.append(text);
    return excerpt.toString();
}

void TextExcerpt::append(QStringView text)
{
    m_fullLength += text.size();
    if (room() > 0)
        m_text.append(text.first(std::min(text.size(), room())));
}

void TextExcerpt::append(QLatin1String text)
{
    m_fullLength += text.size();
    if (room() > 0)
        m_text.append(text.first(std::min(text.size(), room())));
}

void TextExcerpt::append(QChar character)
{
    append(QStringView(&character, 1));
}

void TextExcerpt::appendUtf8(QByteArrayView utf8)
{
    // A UTF-8 text never has more UTF-16 characters than bytes: when it fits,
    // one decoding keeps it exactly as QString::fromUtf8 gives it.
    if (utf8.size() <= room()) {
        append(decodedUtf8(utf8));
        return;
    }
    while (!utf8.isEmpty()) {
        const qsizetype end = sliceEnd(utf8, std::max(room(), countingSliceBytes));
        append(decodedUtf8(utf8.first(end)));
        utf8 = utf8.sliced(end);
    }
}

QString TextExcerpt::toString() const
{
    if (!isCut())
        return m_text;
    QString head = m_text;
    if (!head.isEmpty() && head.back().isHighSurrogate())
        head.chop(1);
    return head + QStringLiteral("\u2026 (%1 characters in all)").arg(m_fullLength);
}
