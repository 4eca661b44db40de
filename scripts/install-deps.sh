#!/usr/bin/env bash
# Installs, from Debian packages, whatever building and serving need and the
# machine lacks; with --tests, also the external peers that the tests start.
# A second run on a ready machine only asks dpkg and returns. Extra packages
# for a single purpose may be named as arguments.
# Usage: scripts/install-deps.sh [--tests] [PACKAGE...]
set -euo pipefail

# What configuring, building and running the server take. The test and
# benchmark libraries are here too: the one build tree that ./serve.sh and
# ./test.sh share is configured with them.
packages=(
    cmake ninja-build g++ ccache pkg-config
    mold # links the test executables in a fraction of GNU ld's time
    qt6-base-dev qt6-websockets-dev qt6-5compat-dev libqt6sql6-sqlite
    libssl-dev libsqlite3-dev zlib1g-dev
    libdw-dev # source lines in crash reports
    libnghttp2-dev # HTTP/2 framing of the push connections
    libgtest-dev libgmock-dev libbenchmark-dev
    sqlite3 # the operator's online backup of the database
)

# The programs that the tests start as the server's peers.
test_peers=(
    openssl # certificates and TLS peers of the socket tests
    curl # the HTTP tests' external peer
    python3 python3-websockets # the WebSocket tests' peer
    chromium # the browser test's page runner
    slapd ldap-utils # the directory tests' peer, started by each fixture
    python3-aiosmtpd # the mail server played by the e-mail tests
    sgml-data # the HTML 4.01 entity files the entity table is checked against
    nodejs # the push services played by the push tests (node:http2, node:crypto)
)

if [[ "${1:-}" == "--tests" ]]; then
    shift
    packages+=("${test_peers[@]}")
fi
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

if ((EUID == 0)); then
    as_root=()
elif command -v sudo >/dev/null; then
    as_root=(sudo)
else
    echo "install-deps: missing ${missing[*]}; run as root or install sudo" >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
