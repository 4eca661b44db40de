/*
 * Finds a span in two steps, an opening search and then a closing search from just past the
 * opening marker, each through its own ForwardSearch. Calls with a growing from therefore rescan
 * nothing.
 */
#include "markdown_engine/impl/EmphasisSearch.h"

namespace markdown_engine_impl {

std::optional<EmphasisSpan> EmphasisSearch::find(size_t from)
{
    if (m_marker.empty())
        return std::nullopt;
    const size_t start = opening(from);
    if (start == ForwardSearch::npos)
        return std::nullopt;
    const size_t end = closing(start + m_marker.size());
    if (end == ForwardSearch::npos)
        return std::nullopt;
    // Example: "*ab*" with "*" opens at 0 and closes at 2 ("b*"), so the length is 2 + 1 + 1 - 0 =
    // 4.
    return EmphasisSpan {start, end + 1 + m_marker.size() - start};
}

size_t EmphasisSearch::opening(size_t from)
{
    const size_t width = m_marker.size() + 1;
    if (m_text.size() < width)
        return ForwardSearch::npos;
    // The last start tested leaves room for the marker and one character after it.
    return m_opening.find(from, m_text.size() - width + 1, [this](size_t i) {
        return markerAt(i) && !isSpaceUnit(m_text[i + m_marker.size()]);
    });
}

size_t EmphasisSearch::closing(size_t from)
{
    const size_t width = m_marker.size() + 1;
    if (m_text.size() < width)
        return ForwardSearch::npos;
    return m_closing.find(from, m_text.size() - width + 1,
                          [this](size_t i) { return !isSpaceUnit(m_text[i]) && markerAt(i + 1); });
}

} // namespace markdown_engine_impl
