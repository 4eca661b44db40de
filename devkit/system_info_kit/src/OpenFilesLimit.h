#pragma once

#include <QtGlobal>

// The process's limit on open descriptors (RLIMIT_NOFILE): sockets, files
// and pipes alike count against it.
class OpenFilesLimit
{
public:
    struct Limits
    {
        // -1 when unknown; RLIM_INFINITY reads as the largest qint64.
        qint64 soft = -1;
        qint64 hard = -1;
    };

    static Limits current();
    // Raises the soft limit to the hard one, which a process may do without
    // privileges; the limits in force afterwards (unchanged when raising
    // failed).
    static Limits raiseToHard();
};
