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
# Each library's files are compiled sixteen at a time as one unit (the batch
# size is set in CMakeLists.txt): the shared headers and the templates they
# instantiate are then compiled once per unit, not once per file. The tests
# themselves compile at -O1, a fifth faster than at -O2; the server code they
# test and the benchmarks stay at -O2.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVEX_WERROR=ON \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DCMAKE_UNITY_BUILD=ON \
    -DHALVEX_TEST_COMPILE_OPTIONS=-O1
cmake --build "$build_dir" --parallel "$jobs"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" "$@"
