/*
 * Cuts a span text into chunks. next asks each of the three scanners for its first match from
 * m_position and keeps the earliest one; the chunk is then the plain text before it, or the match
 * itself, or the whole rest when nothing matches. m_position only grows, which the scanners'
 * forward-only searches require.
 */
#include "markdown_engine/impl/LinkSpanSplitter.h"

namespace markdown_engine_impl {

LinkSpanSplitter::LinkSpanSplitter(SpanTextView text)
    : m_text(text)
    , m_scanners {LinkPatternScanner(text, LinkPatternScanner::Link),
                  LinkPatternScanner(text, LinkPatternScanner::Image),
                  LinkPatternScanner(text, LinkPatternScanner::Autolink)}
{
}

bool LinkSpanSplitter::next()
{
    if (m_position >= m_text.size())
        return false;
    std::optional<PatternMatch> first;
    Kind kind = Plain;
    for (LinkPatternScanner &scanner : m_scanners) {
        const std::optional<PatternMatch> match = scanner.find(m_position);
        if (match && (!first || match->position < first->position)) {
            first = match;
            // Kind and Pattern share the values 1 to 3, so the cast keeps the pattern's meaning.
            kind = Kind(scanner.pattern());
        }
    }
    size_t length = m_text.size() - m_position;
    m_kind = Plain;
    if (first && first->position > m_position) {
        length = first->position - m_position;
    } else if (first) {
        m_kind = kind;
        length = first->length;
    }
    m_chunk = m_text.substr(m_position, length);
    m_position += length;
    return true;
}

} // namespace markdown_engine_impl
