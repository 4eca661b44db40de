#!/usr/bin/env bash
# Installs what is missing, builds everything (tests and benchmarks) and runs
# every test. Usage: ./test.sh [extra ctest arguments]
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

build_dir=build/test
jobs=$(nproc)
# Line tables only (-g1): enough for debuggers and profilers to name lines,
# at four fifths of the compile time and half the disk of full debug info.
# Each library's files are compiled a few at a time as one unit: the shared
# headers are then read once per unit, not once per file, which takes a cold
# build from about 21 to about 6 minutes on 8 cores. The tests themselves
# compile at -O1, a fifth faster than at -O2; the server code they test and
# the benchmarks stay at -O2.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVEX_WERROR=ON \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DCMAKE_UNITY_BUILD=ON \
    -DHALVEX_TEST_COMPILE_OPTIONS=-O1
cmake --build "$build_dir" --parallel "$jobs"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" "$@"
