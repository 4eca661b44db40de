#pragma once

#include <QtGlobal>

namespace tcp_connection {

// Gives back to the system the memory that a flood of large answers leaves
// free. The socket threads free what they wrote in allocator arenas of their
// own, and the allocator keeps those pages for the next allocation there,
// which may never come; once the flood has been quiet for quietMillis, one
// trim of every arena on the main thread returns them, and each socket
// thread then gives back the free end of its own arena, which that trim
// leaves. Asked for where a large answer goes out and where a connection's
// backlog has drained, never per small message; no timer runs while nobody
// asks.
class FreedMemoryTrim
{
public:
    static constexpr qint64 quietMillis = 1000;

    FreedMemoryTrim() = delete;

    // Any thread; a request during the wait delays the trim by another
    // quietMillis.
    static void request();
    // Fixes the allocator's thresholds for the server's process, which
    // otherwise grow with the largest block freed; the program calls it
    // first thing in main, and so do the load programs' servers, so that
    // they measure what the program keeps.
    static void setAllocatorThresholds();
};

} // namespace tcp_connection
