/*
 * Splits lines into alternating quote chunks and other chunks. A quote chunk stops before an empty
 * line, which then opens the next other chunk. Every chunk takes at least one line, so next always
 * advances.
 */
#include "markdown_engine/impl/BlockquoteSplitter.h"

namespace markdown_engine_impl {

namespace {

QStringView withoutQuoteMarker(QStringView line)
{
    // Example: "  > > x" becomes "> x", a nested quote for the next level.
    QStringView text = line.trimmed();
    if (text.startsWith(u'>'))
        text = text.sliced(1);
    if (text.startsWith(u' '))
        text = text.sliced(1);
    return text;
}

} // namespace

bool BlockquoteSplitter::startsQuote(QStringView line)
{
    return line.trimmed().startsWith(u'>');
}

bool BlockquoteSplitter::next()
{
    if (m_position >= m_lines.size())
        return false;
    m_chunk.clear();
    m_isQuote = startsQuote(m_lines.at(m_position));
    while (m_position < m_lines.size()) {
        const QStringView line = m_lines.at(m_position);
        if (m_isQuote ? line.isEmpty() : startsQuote(line))
            break;
        m_chunk.append(m_isQuote ? withoutQuoteMarker(line) : line);
        ++m_position;
    }
    return true;
}

} // namespace markdown_engine_impl
