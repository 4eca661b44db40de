/*
 * Each call to next takes one chunk at m_position, which only grows, so the chunks are consecutive
 * pieces of the text.
 */
#include "markdown_engine/impl/CodeSpanSplitter.h"

namespace markdown_engine_impl {

bool CodeSpanSplitter::next()
{
    if (m_position >= m_text.size())
        return false;
    const size_t opening = m_text.find(U'`', m_position);
    const size_t openingLength = opening == SpanTextView::npos ? 0 : runLength(opening);
    const size_t closing = opening == SpanTextView::npos
        ? SpanTextView::npos
        : m_text.find(U'`', opening + openingLength);
    // Without a closing run, the rest is plain, backticks included.
    if (closing == SpanTextView::npos) {
        take(Plain, m_text.size() - m_position);
    } else if (opening > m_position) {
        take(Plain, opening - m_position);
    } else {
        const size_t closingLength = runLength(closing);
        if (closingLength >= openingLength) {
            m_content = m_text.substr(opening + openingLength, closing - opening - openingLength);
            // The span ends after the first openingLength backticks of the closing run.
            take(CodeSpan, closing + openingLength - opening);
        } else {
            // Example: "``a`b" first takes "`" as plain, then "`a`" as a span with content "a",
            // then "b".
            take(Plain, openingLength - closingLength);
        }
    }
    return true;
}

size_t CodeSpanSplitter::runLength(size_t position) const
{
    size_t end = position;
    while (end < m_text.size() && m_text[end] == U'`')
        ++end;
    return end - position;
}

void CodeSpanSplitter::take(Kind kind, size_t length)
{
    m_kind = kind;
    m_chunk = m_text.substr(m_position, length);
    m_position += length;
}

} // namespace markdown_engine_impl
