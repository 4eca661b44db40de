#pragma once

#include "markdown_engine/impl/ForwardSearch.h"
#include "markdown_engine/impl/SpanText.h"

#include <optional>

namespace markdown_engine_impl {

struct PatternMatch
{
    size_t position = 0;
    size_t length = 0;
};

// The leftmost, shortest matches of one of the three link patterns, the
// answers QRegExp gives for them with minimal matching:
//   Link      \[.*\]\(.+\)   an opening bracket, then the first "](" after it,
//                            then the first ")" that leaves the parentheses
//                            one character or more;
//   Image     \!\[.*\]\(.+\)  the same after "![";
//   Autolink  <\S+>          "<", non-space characters, the first ">" after
//                            at least one of them.
// For link and image the first opening is the only candidate: if it has no
// match, no later one has. Searches go forward only (each `from` at least
// the last one), and the text is scanned once across all of them.
class LinkPatternScanner
{
public:
    enum Pattern {
        Link = 1,
        Image = 2,
        Autolink = 3,
    };

    LinkPatternScanner(SpanTextView text, Pattern pattern)
        : m_text(text)
        , m_pattern(pattern)
    {
    }

    Pattern pattern() const { return m_pattern; }
    // The first match that starts at or after from.
    std::optional<PatternMatch> find(size_t from);

private:
    std::optional<PatternMatch> findBracketed(size_t from);
    std::optional<PatternMatch> findAutolink(size_t from);
    size_t next(ForwardSearch &search, size_t from, char32_t unit);

    SpanTextView m_text;
    Pattern m_pattern;
    ForwardSearch m_opening;
    ForwardSearch m_middle;
    ForwardSearch m_closing;
};

} // namespace markdown_engine_impl
