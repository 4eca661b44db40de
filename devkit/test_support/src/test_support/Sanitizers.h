#pragma once

#include <gtest/gtest.h>

// Whether the build is instrumented by ThreadSanitizer, AddressSanitizer or
// UndefinedBehaviorSanitizer: GCC defines a macro for the first two, clang
// answers __has_feature for all three. GCC has no macro for the third, so
// CMakeLists.txt defines HALVEX_UNDEFINED_BEHAVIOR_SANITIZER for a GCC build
// that HALVEX_SANITIZE instruments with it.
#if defined(__SANITIZE_THREAD__)
#define HALVEX_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define HALVEX_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HALVEX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HALVEX_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__has_feature) && !defined(HALVEX_UNDEFINED_BEHAVIOR_SANITIZER)
#if __has_feature(undefined_behavior_sanitizer)
#define HALVEX_UNDEFINED_BEHAVIOR_SANITIZER 1
#endif
#endif

// Ends a test (or, in SetUp, every test of the fixture) as skipped in a
// ThreadSanitizer build, saying why; elsewhere it does nothing.
#ifdef HALVEX_THREAD_SANITIZER
#define SKIP_UNDER_THREAD_SANITIZER(reason) GTEST_SKIP() << "not under ThreadSanitizer: " << (reason)
#else
#define SKIP_UNDER_THREAD_SANITIZER(reason) static_cast<void>(0)
#endif

// Ends a test as skipped in a build instrumented by AddressSanitizer or
// UndefinedBehaviorSanitizer (scripts/sanitize.sh builds them together),
// saying why; elsewhere it does nothing.
#if defined(HALVEX_ADDRESS_SANITIZER) || defined(HALVEX_UNDEFINED_BEHAVIOR_SANITIZER)
#define SKIP_UNDER_ADDRESS_OR_UNDEFINED_BEHAVIOR_SANITIZER(reason) \
    GTEST_SKIP() << "not under AddressSanitizer or UndefinedBehaviorSanitizer: " << (reason)
#else
#define SKIP_UNDER_ADDRESS_OR_UNDEFINED_BEHAVIOR_SANITIZER(reason) static_cast<void>(0)
#endif

namespace test_support {

#ifdef HALVEX_THREAD_SANITIZER
inline constexpr bool isUnderThreadSanitizer = true;
#else
inline constexpr bool isUnderThreadSanitizer = false;
#endif

// The reason of a test that starts another program (a peer, a tool, or the
// test executable itself): Qt's QProcess starts it with clone(), in which
// ThreadSanitizer's runtime fails a check of its own ("!thr->slot"), in
// clang 14 as in clang 19.
inline constexpr char startsAProgram[]
        = "it starts another program, and ThreadSanitizer's runtime fails a check in the "
          "clone() by which QProcess starts one";

// The reason of a test that leaves the process under test (the test's own,
// or a program it starts) no free descriptor: the sanitizers' runtimes need
// one of their own, AddressSanitizer's to read /proc/self/maps (a new
// thread's stack bounds, a report), and the vptr check of
// UndefinedBehaviorSanitizer's for the pipe through which it tests that
// memory is readable. Without it the first fails a check of its own and the
// second reports an "invalid vptr" in sound code.
inline constexpr char usesUpTheDescriptors[]
        = "it leaves the process under test no free descriptor, and the runtimes of "
          "AddressSanitizer (which reads /proc/self/maps) and UndefinedBehaviorSanitizer "
          "(whose vptr check opens a pipe) then fail a check or report sound code";

} // namespace test_support
