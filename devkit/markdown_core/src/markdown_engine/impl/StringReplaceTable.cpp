#include "markdown_engine/impl/StringReplaceTable.h"

namespace markdown_engine_impl {

char32_t StringReplaceTable::add(SpanText hidden)
{
    const auto index = quint32(m_texts.size());
    m_texts.push_back(std::move(hidden));
    return Placeholder::make(m_kind, index);
}

SpanText StringReplaceTable::restore(SpanTextView text) const
{
    SpanText result;
    result.reserve(text.size());
    for (const char32_t unit : text) {
        if (holds(unit))
            result += hiddenText(unit);
        else
            result += unit;
    }
    return result;
}

} // namespace markdown_engine_impl
