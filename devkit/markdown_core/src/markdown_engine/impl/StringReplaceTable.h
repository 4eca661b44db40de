#pragma once

#include "markdown_engine/impl/Placeholder.h"
#include "markdown_engine/impl/SpanText.h"

#include <vector>

namespace markdown_engine_impl {

// The texts hidden behind the placeholders of one kind during one parse, in
// the order they were added.
class StringReplaceTable
{
public:
    explicit StringReplaceTable(Placeholder::Kind kind)
        : m_kind(kind)
    {
    }

    // Keeps hidden and returns the placeholder that stands for it.
    char32_t add(SpanText hidden);
    // The text behind a placeholder of this table.
    SpanTextView hiddenText(char32_t placeholder) const
    {
        return m_texts[Placeholder::payload(placeholder)];
    }
    bool holds(char32_t unit) const
    {
        return Placeholder::isPlaceholder(unit) && Placeholder::kind(unit) == m_kind;
    }
    // text with this table's placeholders replaced by their texts, in one
    // pass; a restored text is not looked at again.
    SpanText restore(SpanTextView text) const;

private:
    Placeholder::Kind m_kind;
    std::vector<SpanText> m_texts;
};

} // namespace markdown_engine_impl
