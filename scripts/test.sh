#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: once in a normal build and
# once under AddressSanitizer and UndefinedBehaviorSanitizer, against a throwaway PostgreSQL.
set -euo pipefail
SORLEN_ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$SORLEN_ROOT"
source scripts/lib/deps.sh
source scripts/lib/build.sh
source scripts/lib/pg.sh

ensure_packages scripts/packages.txt

echo "== build"
cmake_build build RelWithDebInfo
echo "== build with sanitizers"
cmake_build build-asan Debug -DSORLEN_SANITIZE=ON

trap pg_throwaway_stop EXIT
pg_throwaway_start
echo "== PostgreSQL for the tests on port $PGPORT"

jobs=$(( $(nproc) > 2 ? $(nproc) : 2 ))
status=0
echo "== tests"
ctest --test-dir build --output-on-failure -j"$jobs" || status=1
echo "== tests with sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" || status=1
exit $status
