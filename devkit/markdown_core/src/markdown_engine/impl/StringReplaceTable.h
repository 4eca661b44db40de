#pragma once

#include "markdown_engine/impl/Placeholder.h"
#include "markdown_engine/impl/SpanText.h"

#include <vector>

namespace markdown_engine_impl {

// The texts hidden behind the placeholders of one kind during one parse, in
// the order they were added. They are kept one after the other in a single
// text, so many short spans cost no allocation each.
class StringReplaceTable
{
public:
    explicit StringReplaceTable(Placeholder::Kind kind)
        : m_kind(kind)
    {
    }

    // Keeps a copy of hidden and returns the placeholder that stands for it.
    char32_t add(SpanTextView hidden);
    // The text behind a placeholder of this table; valid until the next add.
    SpanTextView hiddenText(char32_t placeholder) const
    {
        const Span &span = m_spans[Placeholder::payload(placeholder)];
        return SpanTextView(m_texts).substr(span.position, span.length);
    }
    bool holds(char32_t unit) const
    {
        return Placeholder::isPlaceholder(unit) && Placeholder::kind(unit) == m_kind;
    }
    // text with this table's placeholders replaced by their texts, in one
    // pass; a restored text is not looked at again. The result is text itself
    // when it holds none of them, otherwise a view of buffer, rewritten.
    SpanTextView restore(SpanTextView text, SpanText &buffer) const;

private:
    // A SpanText comes from a QString, so its positions fit 32 bits.
    struct Span
    {
        quint32 position;
        quint32 length;
    };

    Placeholder::Kind m_kind;
    SpanText m_texts;
    std::vector<Span> m_spans;
};

} // namespace markdown_engine_impl
