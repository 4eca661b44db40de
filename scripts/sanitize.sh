#!/usr/bin/env bash
# Builds everything with clang and runs every test under the sanitizers:
#   asan  AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer,
#         every test (build/asan);
#   tsan  ThreadSanitizer (build/tsan), without the tests that start child
#         processes: TSan's runtime cannot follow a fork of a threaded process.
# Usage: scripts/sanitize.sh [asan|tsan|all] [extra ctest arguments]   (default all)
set -euo pipefail
cd "$(dirname "$0")/.."

which=${1:-all}
shift || true
jobs=${HALVEX_JOBS:-$(nproc)}

# Tests that fork (death tests) or start programs (openssl, the fuzz-free
# child of the crash report test, sha*sum, the server program itself, a
# short-lived process whose pid is left in a stale lock file, curl, the
# WebSocket peer and Chromium against the HTTP side, slapd and openssl for
# the directory client and the server's directory login and synchronisation).
tsan_excluded='*DeathTest*:*CrashReportEndToEnd*:SslCertificateTest.*:AesCryptTest.*Openssl*:FileHashCalculatorTest.*Sha*sum*:TcpListenerTest.*'
tsan_excluded+=':FileHashCalculatorTest.RestartRulesAndInterruption:ProgramTest.*:CloudProgramTest.*:ServerInstanceTest.LockLeftByAProcessThatNoLongerRunsDoesNotBlock'
tsan_excluded+=':CurlTest.*:WebApi*:ShareFilesTest.*:AttachmentDownloadTest.*:BrowserTest.*'
# The WebSocket tests with the Python peer; those with the in-process client
# run, for the sockets live on the worker threads.
tsan_excluded+=':WebSocketEventsTest.FramesReachTheMembersOfTheRoomOnly:WebSocketEventsTest.BulkSavedMessagesComeInOneFramePerRoom'
tsan_excluded+=':WebSocketEventsTest.TheSessionCookieAloneAuthenticates:WebSocketEventsTest.SessionEndClosesItsWebSocketsOnly'
tsan_excluded+=':WebSocketEventsTest.OpenWebSocketKeepsItsWebSessionAlive:WebSocketEventsTest.UnsentBacklogCutsOffAPeerThatDoesNotRead'
tsan_excluded+=':WebSocketEventsTest.FramesWaitForTheCommitAndDropWithARollback'
tsan_excluded+=':*LdapClientSlapdTest.*:LdapClientTlsTrustTest.*:DirectoryEndToEndTest.*'
# openssl, slapd, the aiosmtpd mail server and the HTTP/2 push peer.
tsan_excluded+=':Pbkdf2HashTest.AgreesWithOpensslCommandLine:DirectorySyncStorageFailureTest.*'
tsan_excluded+=':SmtpClientAiosmtpdTest.*:EmailRequestsEndToEndTest.*:PushClientsTest.*:PushEndToEndTest.*'

./scripts/install-deps.sh clang libclang-rt-14-dev

build_and_test() {
    local name=$1 sanitizers=$2
    shift 2
    local dir=build/$name
    CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DHALVEX_WERROR=ON -DHALVEX_BUILD_BENCHMARKS=OFF -DHALVEX_SANITIZE="$sanitizers" \
        -DCMAKE_UNITY_BUILD=ON >/dev/null
    cmake --build "$dir" --parallel "$jobs"
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" "$@"
}

suppressions=$PWD/scripts/sanitizer-suppressions

if [[ $which == asan || $which == all ]]; then
    ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
    LSAN_OPTIONS=suppressions=$suppressions/lsan.txt:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        build_and_test asan address,undefined "$@"
fi

if [[ $which == tsan || $which == all ]]; then
    # ignore_noninstrumented_modules: the interceptors (free, memcpy, write,
    # pthread_*) called from inside Qt, glib and OpenSSL, which are not built for
    # ThreadSanitizer, report nothing: their own locking is invisible to it.
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$suppressions/tsan.txt \
    GTEST_FILTER="-$tsan_excluded" \
        build_and_test tsan thread "$@"
fi
