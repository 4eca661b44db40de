#!/usr/bin/env bash
# Builds everything with clang 19 and runs every test under the sanitizers:
#   asan  AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer,
#         every test (build/asan);
#   tsan  ThreadSanitizer (build/tsan), every test; a test that cannot run
#         under it (one that starts another program) says so and is skipped.
# Usage: scripts/sanitize.sh [asan|tsan|all] [extra ctest arguments]   (default all)
#   (HALVEX_JOBS=N limits the build and the tests to N jobs; HALVEX_ASAN_OPTIONS
#   adds options to ASAN_OPTIONS, e.g. allow_user_segv_handler=0, with which
#   a segmentation fault prints its stack. The tests that crash on purpose
#   need a handler of their own and fail then; leave them out:
#     HALVEX_ASAN_OPTIONS=allow_user_segv_handler=0 \
#     GTEST_FILTER=-ProgramTest.SimulatedCrashReportShowsSourceLines \
#       scripts/sanitize.sh asan -E 'execution_monitor|application_logger')
set -euo pipefail
cd "$(dirname "$0")/.."

which=${1:-all}
shift || true
jobs=${HALVEX_JOBS:-$(nproc)}

# llvm-19 brings the llvm-symbolizer that clang 19's runtime looks for: without
# it the reports show addresses instead of functions and lines.
./scripts/install-deps.sh --tests clang-19 libclang-rt-19-dev llvm-19

build_and_test() {
    local name=$1 sanitizers=$2
    shift 2
    local dir=build/$name
    # The compiler is named in the cache too, so that a tree configured by an
    # older clang is configured afresh instead of silently keeping it. Unity
    # units as in build/test (scripts/configure.sh), but full debug info: with
    # line tables only, inlined frames lose their class and namespace
    # ("lock" for QBasicMutex::lock), which the suppressions match.
    CC=clang-19 CXX=clang++-19 cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++-19 \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g -DNDEBUG" \
        -DCMAKE_UNITY_BUILD=ON -DHALVEX_WERROR=ON -DHALVEX_BUILD_BENCHMARKS=OFF \
        -DHALVEX_SANITIZE="$sanitizers" >/dev/null
    cmake --build "$dir" --parallel "$jobs"
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" "$@"
}

suppressions=$PWD/scripts/sanitizer-suppressions

if [[ $which == asan || $which == all ]]; then
    ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1${HALVEX_ASAN_OPTIONS:+:$HALVEX_ASAN_OPTIONS} \
    LSAN_OPTIONS=suppressions=$suppressions/lsan.txt:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        build_and_test asan address,undefined "$@"
fi

if [[ $which == tsan || $which == all ]]; then
    # ignore_noninstrumented_modules: the interceptors (free, memcpy, write,
    # pthread_*) called from inside Qt, glib and OpenSSL, which are not built for
    # ThreadSanitizer, report nothing: their own locking is invisible to it.
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$suppressions/tsan.txt \
        build_and_test tsan thread "$@"
fi
