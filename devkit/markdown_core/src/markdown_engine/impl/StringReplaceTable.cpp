/*
 * Stores hidden texts back to back and expands placeholders in one pass. add appends a span record
 * and returns a placeholder that carries the record's index. restore first measures the expanded
 * size, and fills the caller's buffer only when some unit belongs to this table.
 */
#include "markdown_engine/impl/StringReplaceTable.h"

namespace markdown_engine_impl {

char32_t StringReplaceTable::add(SpanTextView hidden)
{
    // The index is taken before push_back, so the first text added gets payload 0 and each later
    // one the next number.
    const auto index = quint32(m_spans.size());
    m_spans.push_back({quint32(m_texts.size()), quint32(hidden.size())});
    m_texts += hidden;
    return Placeholder::make(m_kind, index);
}

SpanTextView StringReplaceTable::restore(SpanTextView text, SpanText &buffer) const
{
    size_t size = 0;
    bool holdsAny = false;
    for (const char32_t unit : text) {
        const bool hidden = holds(unit);
        holdsAny = holdsAny || hidden;
        size += hidden ? hiddenText(unit).size() : 1;
    }
    if (!holdsAny)
        return text;
    // Sized first: a text that grew would be copied into fresh memory.
    buffer.clear();
    buffer.reserve(size);
    for (const char32_t unit : text) {
        if (holds(unit))
            buffer += hiddenText(unit);
        else
            buffer += unit;
    }
    return buffer;
}

} // namespace markdown_engine_impl
