#!/usr/bin/env bash
# Installs what is missing, builds the server in release mode and starts it on
# 127.0.0.1:7777 with its storage and logs under the checkout. Extra arguments
# go to the server (for example --create-admin --username NAME --password PW).
# Ctrl+C stops it cleanly.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

./scripts/install-deps.sh

build_dir=build/release
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DHALVEX_BUILD_TESTS=OFF -DHALVEX_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir" --parallel "$(nproc)"

server="$build_dir/halvex_server/halvex_server_app/halvex_server"
mkdir -p "$root/storage" "$root/logs"
exec "$server" --listen 127.0.0.1:7777 --storage-dir "$root/storage" --log-dir "$root/logs" "$@"
