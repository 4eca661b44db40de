#!/usr/bin/env bash
# Builds the server and the HTTP load program in release mode, then measures
# the server's HTTPS face against its ceiling on the loopback interface (the
# head of benchmarks/http_load/main.cpp says what is run) and prints the
# figures as a Markdown table. Takes about five minutes; the server writes
# its copy of the 1 GiB upload under /dev/shm when it has room, else under
# the temporary folder. Extra arguments go to the load program, for example
# --seconds 5 --big-mib 256 --work-dir DIR, or --web-api-only for the JSON
# routes (status and rooms with a Bearer, beside a static file of the status
# answer's size) and the Web API logins alone, in about a minute with
# --seconds 5. JOBS sets the
# build's parallel jobs (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."

# Only the table goes to standard output.
./scripts/install-deps.sh wrk curl >&2

build_dir=build/bench
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DHALVEX_BUILD_TESTS=OFF -DHALVEX_WERROR=ON >&2
cmake --build "$build_dir" --target halvex_server http_load --parallel "${JOBS:-3}" >&2

exec "$build_dir/benchmarks/http_load/http_load" \
    --server "$build_dir/halvex_server/halvex_server_app/halvex_server" "$@"
