#!/usr/bin/env bash
# Configures the one build tree that ./test.sh and ./serve.sh share, build/test,
# so that the program they serve is the one the tests test, compiled once:
# the same flags, the same units, the same cache. A tree already configured
# with these arguments is left as it is (Ninja reruns CMake itself when a
# CMakeLists.txt changes), so that ./serve.sh after ./test.sh starts at once.
#
# Line tables only (-g1): crash reports and profilers name files and lines,
# at four fifths of the compile time and half the disk of full debug info.
# Each library's files are compiled thirty-two at a time as one unit (the batch
# size is set in CMakeLists.txt): the shared headers and the templates they
# instantiate are then compiled once per unit, not once per file. The tests
# themselves compile at -O1, a fifth faster than at -O2; the server code they
# test, the program and the benchmarks stay at -O2.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build/test
arguments=(-S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVEX_WERROR=ON
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DCMAKE_UNITY_BUILD=ON
    -DHALVEX_TEST_COMPILE_OPTIONS=-O1)

stamp="$build_dir/configure-arguments.txt"
if [[ -f "$build_dir/build.ninja" && -f "$stamp" && "$(cat "$stamp")" == "${arguments[*]}" ]]; then
    exit 0
fi
cmake "${arguments[@]}"
printf '%s' "${arguments[*]}" >"$stamp"
