#pragma once

// OpenSSL's own clean-up at process exit, left to the system instead.
//
// By default OpenSSL frees its state in an exit handler, and the key under
// which each thread's state (its error queue, ...) is freed when the thread
// ends goes with it. Qt's threads are detached: QThread::wait() and the
// thread pool's waitForDone() return before the thread has run its
// thread-exit handlers, so a pool thread that hashed a password can still be
// ending when main returns. Its state is then never freed (a leak that
// LeakSanitizer reports now and then), or its handler runs while the exit
// handler frees what it uses. Without the exit handler every thread frees
// its own state when it ends, and the rest goes with the process.
class OpenSslExitCleanup
{
public:
    OpenSslExitCleanup() = delete;

    // Call first thing in main: only the first initialisation of OpenSSL in
    // the process decides whether the exit handler is registered, and Qt's
    // TLS code initialises it too. False when OpenSSL cannot be initialised.
    static bool leaveToTheSystem();
};
