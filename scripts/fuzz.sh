#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan and runs one of them.
# Usage: scripts/fuzz.sh TARGET [SECONDS [LIBFUZZER OPTION...]]
#   (HALVEX_JOBS=N limits the build to N jobs)
#   e.g. scripts/fuzz.sh ArgListFuzzer 60
#        scripts/fuzz.sh ServerFuzzer 1800 -jobs=2 -workers=2
# Targets: the fuzz/*.cpp files of the libraries, named after the file.
# ServerFuzzer runs the whole server in its process (a TLS listener on the
# loopback interface, a storage in a temporary folder).
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS]}
seconds=${2:-60}
shift $(( $# < 2 ? $# : 2 ))
build_dir=build/fuzz

./scripts/install-deps.sh clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHALVEX_FUZZ=ON -DHALVEX_BUILD_TESTS=OFF -DHALVEX_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" --parallel "${HALVEX_JOBS:-$(nproc)}" --target "$target"

# New inputs go to the build folder; the seeds checked in beside the target
# (fuzz/corpus/TARGET, written by scripts/write-seed-corpora.py or, for the
# protocol and server targets, by a test) are read too,
# and so is every dictionary (fuzz/*.dict) beside it.
corpus="$build_dir/corpus/$target"
mkdir -p "$corpus"
binary=$(find "$build_dir" -type f -name "$target" -perm -u+x | head -n 1)
source_file=$(find devkit halvex_core halvex_server -path "*/fuzz/$target.cpp" | head -n 1)
fuzz_dir=$(dirname "$source_file")
seeds=()
[[ -d "$fuzz_dir/corpus/$target" ]] && seeds+=("$fuzz_dir/corpus/$target")
options=(-max_total_time="$seconds" -max_len=65536)
for dict in "$fuzz_dir"/*.dict; do
    [[ -f "$dict" ]] && options+=(-dict="$PWD/$dict")
done
# Crash inputs and the logs of -jobs runs are written to the working folder.
root=$PWD
cd "$build_dir"
"$root/$binary" "${options[@]}" "$@" "$root/$corpus" "${seeds[@]/#/$root/}"
