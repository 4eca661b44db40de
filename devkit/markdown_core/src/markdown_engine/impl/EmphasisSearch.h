#pragma once

#include "markdown_engine/impl/ForwardSearch.h"
#include "markdown_engine/impl/SpanText.h"

#include <optional>

namespace markdown_engine_impl {

struct EmphasisSpan
{
    size_t start = 0;
    size_t length = 0;
};

// The spans of one emphasis marker ("**", "__", "*" or "_") in a text. A span
// opens at the first marker followed by a character that is not white space
// and closes at the first marker preceded by one, searched from just after
// the opening marker; no word boundary is needed. Searches go forward only:
// each call's `from` is at least the last one's, and the text is scanned once
// across all calls.
class EmphasisSearch
{
public:
    EmphasisSearch(SpanTextView text, SpanTextView marker)
        : m_text(text)
        , m_marker(marker)
    {
    }

    // The first span whose opening is at or after from.
    std::optional<EmphasisSpan> find(size_t from);
    // Start of the first marker + non-space at or after from (as the pattern
    // marker followed by \S), or ForwardSearch::npos.
    size_t opening(size_t from);
    // Start of the first non-space + marker at or after from (as \S followed
    // by the marker), or ForwardSearch::npos.
    size_t closing(size_t from);

private:
    bool markerAt(size_t position) const
    {
        return m_text.substr(position, m_marker.size()) == m_marker;
    }

    SpanTextView m_text;
    SpanTextView m_marker;
    ForwardSearch m_opening;
    ForwardSearch m_closing;
};

} // namespace markdown_engine_impl
