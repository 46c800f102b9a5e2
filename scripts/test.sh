#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: once in a normal build and
# once under AddressSanitizer and UndefinedBehaviorSanitizer, against a throwaway PostgreSQL
# and a private Secret Service (gnome-keyring on its own session bus).
set -euo pipefail
SORLEN_ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$SORLEN_ROOT"
source scripts/lib/deps.sh
source scripts/lib/build.sh
source scripts/lib/pg.sh
source scripts/lib/keyring.sh

ensure_packages scripts/packages.txt
# The decimal-comma tests need a locale whose separator is ",".
ensure_locale es_EC.UTF-8

# -O1 without debug information halves the compile time of -O2 -g; the sanitizer build keeps
# line tables (-g1) for its reports.
echo "== build"
cmake_build build Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG"
echo "== build with sanitizers"
cmake_build build-asan Debug -DSORLEN_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="-g1"

stop_services() {
  keyring_session_stop
  pg_throwaway_stop
}
trap stop_services EXIT
pg_throwaway_start
echo "== PostgreSQL for the tests on port $PGPORT"
keyring_session_prepare

jobs=$(( $(nproc) > 2 ? $(nproc) : 2 ))
status=0
# Both runs share one session bus with an unlocked keyring and one X server for the real
# program's window; the PostgreSQL variables pass through, and SORLEN_REQUIRE_SECRET_SERVICE
# and SORLEN_REQUIRE_DISPLAY make a missing Secret Service or X server a test failure.
HOME="$SORLEN_KEYRING_DIR/home" XDG_RUNTIME_DIR="$SORLEN_KEYRING_DIR/runtime" SORLEN_REQUIRE_SECRET_SERVICE=1 \
  SORLEN_REQUIRE_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- bash -c '
    eval "$(printf pw | gnome-keyring-daemon --unlock --components=secrets)"
    status=0
    echo "== tests"
    ctest --test-dir build --output-on-failure -j"$1" || status=1
    echo "== tests with sanitizers"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir build-asan --output-on-failure -j"$1" || status=1
    exit $status' keyring-session "$jobs" || status=1
exit $status
