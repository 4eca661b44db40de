#pragma once

#include "markdown_engine/impl/SpanText.h"

namespace markdown_engine_impl {

// Cuts a text from the front into code spans and plain chunks. A run of
// backticks opens a span that the next run closes when it is at least as
// long; the extra backticks of a longer closing run stay for the next chunk,
// and the extra backticks of a longer opening run are a plain chunk of their
// own, so the rest of the run pairs with the same closing run.
class CodeSpanSplitter
{
public:
    enum Kind {
        Plain,
        CodeSpan,
    };

    explicit CodeSpanSplitter(SpanTextView text)
        : m_text(text)
    {
    }

    // False when no text is left; otherwise sets the next chunk.
    bool next();
    Kind kind() const { return m_kind; }
    // The chunk as written, backticks of a code span included.
    SpanTextView chunk() const { return m_chunk; }
    // A code span's text between its backtick runs, not trimmed.
    SpanTextView content() const { return m_content; }

private:
    size_t runLength(size_t position) const;
    void take(Kind kind, size_t length);

    SpanTextView m_text;
    size_t m_position = 0;
    Kind m_kind = Plain;
    SpanTextView m_chunk;
    SpanTextView m_content;
};

} // namespace markdown_engine_impl
