#pragma once

#include "impl/DeadlineList.h"

namespace tcp_connection_impl {

// The deadlines that the socket workers of one thread keep, a list per kind.
struct WorkerDeadlines
{
    WorkerDeadlines();

    // No whole frame for the ping timeout, and no frame under way.
    DeadlineList ping;
    // Bytes waiting to be sent, none of which the client has taken.
    DeadlineList writeStall;
};

} // namespace tcp_connection_impl
