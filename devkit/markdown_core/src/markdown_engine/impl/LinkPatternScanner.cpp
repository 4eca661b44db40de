/*
 * Finds the leftmost, shortest match of one link pattern at or after a position in a span text.
 * For a link or image it looks for the opening, then the first "](" after it, then the first ")"
 * after that, each with its own ForwardSearch. For an autolink it tries each "<" in turn until one
 * has no white space before its ">".
 */
#include "markdown_engine/impl/LinkPatternScanner.h"

namespace markdown_engine_impl {

std::optional<PatternMatch> LinkPatternScanner::find(size_t from)
{
    return m_pattern == Autolink ? findAutolink(from) : findBracketed(from);
}

std::optional<PatternMatch> LinkPatternScanner::findBracketed(size_t from)
{
    const size_t size = m_text.size();
    const bool image = m_pattern == Image;
    const size_t start = image
        ? m_opening.find(from, size,
                         [this](size_t i) {
                             return m_text[i] == U'!' && i + 1 < m_text.size()
                                 && m_text[i + 1] == U'[';
                         })
        : next(m_opening, from, U'[');
    if (start == ForwardSearch::npos)
        return std::nullopt;
    // The "](" is looked for after the opening, which is one unit for "[" and two for "![".
    const size_t middle = m_middle.find(start + (image ? 2 : 1), size, [this](size_t i) {
        return m_text[i] == U']' && i + 1 < m_text.size() && m_text[i + 1] == U'(';
    });
    if (middle == ForwardSearch::npos)
        return std::nullopt;
    // middle+2 is the first unit inside the parentheses, so starting at middle+3 keeps at least
    // one: for "[a](b)" middle is 2, ")" is found at 5, and the match is 6 long.
    const size_t closing = next(m_closing, middle + 3, U')');
    if (closing == ForwardSearch::npos)
        return std::nullopt;
    return PatternMatch {start, closing + 1 - start};
}

std::optional<PatternMatch> LinkPatternScanner::findAutolink(size_t from)
{
    const size_t size = m_text.size();
    for (size_t start = from;; start = start + 1) {
        start = next(m_opening, start, U'<');
        if (start == ForwardSearch::npos)
            return std::nullopt;
        // Starting at start+2 keeps one unit between "<" and ">", even when that unit is itself
        // ">".
        const size_t closing = next(m_closing, start + 2, U'>');
        if (closing == ForwardSearch::npos)
            return std::nullopt;
        const size_t space
            = m_middle.find(start + 1, size, [this](size_t i) { return isSpaceUnit(m_text[i]); });
        // White space before the ">" rejects this "<" and the loop moves to the next one: "<a b>
        // <c>" matches at 6.
        if (space == ForwardSearch::npos || closing < space)
            return PatternMatch {start, closing + 1 - start};
    }
}

size_t LinkPatternScanner::next(ForwardSearch &search, size_t from, char32_t unit)
{
    return search.find(from, m_text.size(), [this, unit](size_t i) { return m_text[i] == unit; });
}

} // namespace markdown_engine_impl
