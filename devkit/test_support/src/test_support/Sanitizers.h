#pragma once

#include <gtest/gtest.h>

// Whether the build is instrumented by ThreadSanitizer or AddressSanitizer:
// GCC defines a macro, clang answers __has_feature.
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

// Ends a test (or, in SetUp, every test of the fixture) as skipped in a
// ThreadSanitizer build, saying why; elsewhere it does nothing.
#ifdef HALVEX_THREAD_SANITIZER
#define SKIP_UNDER_THREAD_SANITIZER(reason) GTEST_SKIP() << "not under ThreadSanitizer: " << (reason)
#else
#define SKIP_UNDER_THREAD_SANITIZER(reason) static_cast<void>(0)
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

} // namespace test_support
