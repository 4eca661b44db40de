#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan and runs one of them.
# Usage: scripts/fuzz.sh TARGET [SECONDS]   e.g. scripts/fuzz.sh ArgListFuzzer 60
# Targets: the fuzz/*.cpp files of the libraries, named after the file.
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS]}
seconds=${2:-60}
build_dir=build/fuzz

./scripts/install-deps.sh clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHALVEX_FUZZ=ON -DHALVEX_BUILD_TESTS=OFF -DHALVEX_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" --target "$target"

corpus="$build_dir/corpus/$target"
mkdir -p "$corpus"
binary=$(find "$build_dir" -type f -name "$target" -perm -u+x | head -n 1)
"$binary" -max_total_time="$seconds" -max_len=65536 "$corpus"
