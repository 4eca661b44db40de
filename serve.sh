#!/usr/bin/env bash
# Installs what building and serving need, builds the server and starts it on
# 127.0.0.1:7777 (TCP, and UDP for the audio relay) with its storage and logs
# under the checkout, which the server makes for its own user alone. Extra
# arguments go to the server (for example --create-admin --username NAME
# --password PW). Ctrl+C stops it cleanly.
#
# The program is built in the tree that ./test.sh builds and tests, with the
# same flags (-O2 with line tables, so that a crash report names source
# lines); only the program's own target is built here, so after ./test.sh
# nothing is compiled again, and on a fresh clone the tests are not built.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

./scripts/install-deps.sh
./scripts/configure.sh

build_dir=build/test
cmake --build "$build_dir" --parallel "$(nproc)" --target halvex_server

server="$build_dir/halvex_server/halvex_server_app/halvex_server"
exec "$server" --listen 127.0.0.1:7777 --storage-dir "$root/storage" --log-dir "$root/logs" "$@"
