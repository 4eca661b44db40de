#pragma once

#include <array>
#include <cstddef>

namespace email_kit_impl {

// The row of a state in one of the session's step tables (commands written,
// replies awaited); null for a state the table has no row for.
template<typename Step, std::size_t Count, typename State>
const Step *stepOf(const std::array<Step, Count> &steps, State state)
{
    for (const Step &step : steps) {
        if (step.state == state)
            return &step;
    }
    return nullptr;
}

} // namespace email_kit_impl
