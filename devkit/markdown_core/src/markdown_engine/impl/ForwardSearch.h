#pragma once

#include <cstddef>

namespace markdown_engine_impl {

// The first position at or after `from` where a condition holds, for a caller
// whose `from` never decreases: the last answer is kept while it is still
// ahead, and a search that found nothing is final. Each position is looked at
// once, so a whole scan costs one pass however many times it is asked.
class ForwardSearch
{
public:
    static constexpr size_t npos = size_t(-1);

    // The first i in [from, end) with holds(i), or npos. Every call must pass
    // the same end and condition.
    template<typename Condition> size_t find(size_t from, size_t end, Condition holds)
    {
        if (m_exhausted)
            return npos;
        if (m_found != npos && m_found >= from)
            return m_found;
        for (size_t i = from; i < end; ++i) {
            if (holds(i)) {
                m_found = i;
                return i;
            }
        }
        m_exhausted = true;
        return npos;
    }

private:
    size_t m_found = npos;
    bool m_exhausted = false;
};

} // namespace markdown_engine_impl
