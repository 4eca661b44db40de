#pragma once

#include "markdown_engine/impl/EmphasisSearch.h"

#include <array>

namespace markdown_engine_impl {

// Cuts a text from the front into emphasis spans and plain chunks. The span
// taken is the one that starts first among the four markers; at an equal
// start a double marker wins over a single one ("**", "__", "*", "_").
class EmphasisSplitter
{
public:
    explicit EmphasisSplitter(SpanTextView text);

    // False when no text is left; otherwise sets the next chunk.
    bool next();
    bool isEmphasis() const { return m_isEmphasis; }
    // A MarkdownEmphasisElement::EmphasisStyle, for an emphasis chunk.
    int style() const { return m_style; }
    SpanTextView chunk() const { return m_chunk; }
    // An emphasis chunk without its markers.
    SpanTextView enclosed() const { return m_enclosed; }

    // The marker whose span starts first in text, or an empty text.
    static SpanTextView findFirstEmphasisMarker(SpanTextView text);
    // The first span of marker in text.
    static std::optional<EmphasisSpan> findEmphasis(SpanTextView text, SpanTextView marker);

private:
    struct Candidate
    {
        int marker = -1;
        EmphasisSpan span;
    };

    Candidate firstCandidate();

    SpanTextView m_text;
    size_t m_position = 0;
    std::array<EmphasisSearch, 4> m_searches;
    bool m_isEmphasis = false;
    int m_style = 0;
    SpanTextView m_chunk;
    SpanTextView m_enclosed;
};

} // namespace markdown_engine_impl
