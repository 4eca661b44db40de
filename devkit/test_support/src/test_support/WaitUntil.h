#pragma once

#include <functional>

namespace test_support {

// Runs the event loop until the condition holds or the time is up; tells
// whether it holds. The limit only guards against a hang: a passing test
// returns as soon as the condition is met.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 20000);

} // namespace test_support
