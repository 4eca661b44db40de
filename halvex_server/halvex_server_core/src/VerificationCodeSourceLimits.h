#pragma once

#include <algorithm>

namespace halvex_server_core {

// What one source (an IPv4 address, or an IPv6 /64 network) may take of the
// pool of pending e-mail verification codes. Many people behind one NAT are
// one source, so an operator may raise both.
struct VerificationCodeSourceLimits
{
    static constexpr int highestSharePercent = 100;

    // The codes it may hold at a time, in per cent of the pool (1 to
    // highestSharePercent).
    int maxSharePercent = 1;
    // The codes it may have made within the last minute (at least 1).
    int maxCodesPerMinute = 3;

    // Each value out of its range taken as the nearest in it.
    VerificationCodeSourceLimits clamped() const
    {
        return {std::clamp(maxSharePercent, 1, highestSharePercent), std::max(maxCodesPerMinute, 1)};
    }
};

} // namespace halvex_server_core
