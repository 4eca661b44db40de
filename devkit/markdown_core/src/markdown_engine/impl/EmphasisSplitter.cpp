/*
 * Keeps one EmphasisSearch per marker over the whole text and asks each one for its first span
 * from m_position on every call to next. Because m_position only grows, the searches' forward-only
 * rule holds. The earliest span decides the chunk: either the plain text before it, or the span
 * itself.
 */
#include "markdown_engine/impl/EmphasisSplitter.h"

#include "markdown_dom/MarkdownEmphasisElement.h"

namespace markdown_engine_impl {

namespace {

struct Marker
{
    SpanTextView text;
    int style;
};

// In the order of precedence at an equal start.
constexpr std::array<Marker, 4> kMarkers = {{
    {U"**", MarkdownEmphasisElement::EmphasisStyleDoubleAsterisk},
    {U"__", MarkdownEmphasisElement::EmphasisStyleDoubleUnderscore},
    {U"*", MarkdownEmphasisElement::EmphasisStyleAsterisk},
    {U"_", MarkdownEmphasisElement::EmphasisStyleUnderscore},
}};

} // namespace

EmphasisSplitter::EmphasisSplitter(SpanTextView text)
    : m_text(text)
    , m_searches {EmphasisSearch(text, kMarkers[0].text), EmphasisSearch(text, kMarkers[1].text),
                  EmphasisSearch(text, kMarkers[2].text), EmphasisSearch(text, kMarkers[3].text)}
{
}

bool EmphasisSplitter::next()
{
    if (m_position >= m_text.size())
        return false;
    const Candidate first = firstCandidate();
    size_t length = m_text.size() - m_position;
    m_isEmphasis = false;
    // A candidate ahead of the position yields the plain text before it; with no candidate, the
    // rest of the text is plain.
    if (first.marker >= 0 && first.span.start > m_position) {
        length = first.span.start - m_position;
    } else if (first.marker >= 0) {
        const size_t markerLength = kMarkers[size_t(first.marker)].text.size();
        m_isEmphasis = true;
        m_style = kMarkers[size_t(first.marker)].style;
        length = first.span.length;
        // A span holds at least two markers plus one character, so enclosed is never empty.
        m_enclosed = m_text.substr(m_position + markerLength, length - 2 * markerLength);
    }
    m_chunk = m_text.substr(m_position, length);
    m_position += length;
    return true;
}

EmphasisSplitter::Candidate EmphasisSplitter::firstCandidate()
{
    Candidate first;
    for (size_t i = 0; i < kMarkers.size(); ++i) {
        const std::optional<EmphasisSpan> span = m_searches[i].find(m_position);
        // The strict < keeps the earlier marker of kMarkers at an equal start: "**a**" is a "**"
        // span, not a "*" span.
        if (span && (first.marker < 0 || span->start < first.span.start))
            first = Candidate {int(i), *span};
    }
    return first;
}

SpanTextView EmphasisSplitter::findFirstEmphasisMarker(SpanTextView text)
{
    // A fresh splitter, so the searches run from the start of the text.
    EmphasisSplitter splitter(text);
    const Candidate first = splitter.firstCandidate();
    return first.marker < 0 ? SpanTextView() : kMarkers[size_t(first.marker)].text;
}

std::optional<EmphasisSpan> EmphasisSplitter::findEmphasis(SpanTextView text, SpanTextView marker)
{
    return EmphasisSearch(text, marker).find(0);
}

} // namespace markdown_engine_impl
