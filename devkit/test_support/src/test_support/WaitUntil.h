#pragma once

#include <functional>

namespace test_support {

// Runs the event loop until the condition holds or the time is up; tells
// whether it holds. The limit only guards against a hang: a passing test
// returns as soon as the condition is met.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 20000);

// Runs the event loop for the time given, asleep while nothing is due: for
// checks that nothing happens, and for waits on the server's timers. Like
// waitUntil, the loop runs nested, so deletions that the code under test
// defers are carried out.
void runEventLoopFor(int millis);

} // namespace test_support
