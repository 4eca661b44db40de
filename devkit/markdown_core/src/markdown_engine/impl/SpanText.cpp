/*
 * Converts between QString and span text one UTF-16 code unit at a time, so positions match on
 * both sides, and finds and trims white space; toQString expects every placeholder to be restored
 * first, which its assertion checks in debug builds.
 */
#include "markdown_engine/impl/SpanText.h"

#include "markdown_engine/impl/Placeholder.h"

namespace markdown_engine_impl {

SpanText toSpanText(QStringView text)
{
    SpanText result(size_t(text.size()), U'\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        result[size_t(i)] = text[i].unicode();
    return result;
}

QString toQString(SpanTextView text)
{
    QString result(qsizetype(text.size()), Qt::Uninitialized);
    QChar *out = result.data();
    for (const char32_t unit : text) {
        Q_ASSERT(!Placeholder::isPlaceholder(unit));
        *out++ = QChar(char16_t(unit));
    }
    return result;
}

bool isSpaceUnit(char32_t unit)
{
    // Units above 0xFFFF are refused before the cast to char16_t, which would otherwise cut them
    // down to some other character.
    return unit <= 0xFFFF && QChar(char16_t(unit)).isSpace();
}

SpanTextView trimmed(SpanTextView text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpaceUnit(text[begin]))
        ++begin;
    while (end > begin && isSpaceUnit(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace markdown_engine_impl
