#pragma once

#include "markdown_engine/impl/LinkPatternScanner.h"

#include <array>

namespace markdown_engine_impl {

// Cuts a text from the front into links, images, autolinks and plain chunks:
// the chunk taken is the earliest match of the three patterns (an image
// starts one position before the link inside it, so it wins), the text before
// it is a plain chunk. A bracketed word before a link joins the link's text.
class LinkSpanSplitter
{
public:
    enum Kind {
        Plain = 0,
        Link = 1,
        Image = 2,
        Autolink = 3,
    };

    explicit LinkSpanSplitter(SpanTextView text);

    // False when no text is left; otherwise sets the next chunk.
    bool next();
    Kind kind() const { return m_kind; }
    SpanTextView chunk() const { return m_chunk; }

private:
    SpanTextView m_text;
    size_t m_position = 0;
    std::array<LinkPatternScanner, 3> m_scanners;
    Kind m_kind = Plain;
    SpanTextView m_chunk;
};

} // namespace markdown_engine_impl
