#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. The program runs in the per-user
# folder ($XDG_CONFIG_HOME/Sorlen), where it finds its configuration; on the first run a private
# PostgreSQL cluster and a configuration for it are created, and later runs start that server
# when it is down, so running this again is always safe. It also installs the program's entry in
# the desktop's application menu, which starts the program through this script. One start runs
# at a time: another waits for it, and none opens a second program beside a running one.
#   SORLEN_SETUP_ONLY=1       does everything but start the program
#   SORLEN_RESTORE_CONFIG=1   writes a new configuration for the private cluster when it was lost
#   SORLEN_FROM_MENU=1        set by the menu entry: no terminal reads this script's messages, so
#                             they go to logs/menu-start.log in the per-user folder, the program
#                             starts even when a step failed, to show what to do, and when there
#                             is no program a notification says so (scripts/lib/menu_start.sh)
set -euo pipefail
SORLEN_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$SORLEN_ROOT/scripts/lib/deps.sh"
source "$SORLEN_ROOT/scripts/lib/build.sh"
source "$SORLEN_ROOT/scripts/lib/local_db.sh"
source "$SORLEN_ROOT/scripts/lib/desktop_entry.sh"
source "$SORLEN_ROOT/scripts/lib/menu_start.sh"
source "$SORLEN_ROOT/scripts/lib/start_lock.sh"

has_display() {
  [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]
}

app_dir="${XDG_CONFIG_HOME:-$HOME/.config}/Sorlen"
config="$app_dir/config.yaml"
build_dir="$SORLEN_ROOT/build-release"
program="$build_dir/src/app/sorlen"

build() {
  cmake_build "$build_dir" Release -DSORLEN_BUILD_TESTS=OFF -DSORLEN_WERROR=OFF
}

if [ -n "${SORLEN_FROM_MENU:-}" ]; then
  menu_start "$app_dir" "$program" build
fi

start_lock_take "$app_dir" echo "Another start of Sorlen is setting it up or building it; waiting for it to end."
if [ -z "${SORLEN_SETUP_ONLY:-}" ] && pid=$(start_program_running "$app_dir"); then
  echo "Sorlen is already open (process $pid, in $app_dir); not starting a second one." \
    "To rebuild it, close it and run this script again."
  exit 0
fi

ensure_packages "$SORLEN_ROOT/scripts/packages.txt"

if [ -z "${SORLEN_SETUP_ONLY:-}" ] && ! has_display; then
  cat >&2 <<MSG
Sorlen is a desktop program and needs a graphical session, but neither DISPLAY nor
WAYLAND_DISPLAY is set here. Run this script in a terminal of your desktop session, or set up
everything without starting the program: SORLEN_SETUP_ONLY=1 bash scripts/run.sh
MSG
  exit 1
fi

local_db_setup "$config"

if [ ! -x "$program" ]; then
  echo "Building Sorlen for the first time with ${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)} build jobs: this takes a while" \
    "(several minutes; tens of minutes on a machine with few processors). Later runs rebuild only what changed."
fi
build
desktop_entry_install "$SORLEN_ROOT" \
  || echo "Could not install the menu entry in ${XDG_DATA_HOME:-$HOME/.local/share}; start Sorlen with this script." >&2
database_answers "$config"

if [ -n "${SORLEN_SETUP_ONLY:-}" ]; then
  echo "Set-up done. Start the program with: bash $SORLEN_ROOT/scripts/run.sh, or from the menu entry Sorlen"
  exit 0
fi
cd "$app_dir"
start_program_mark "$app_dir"
start_lock_release
exec "$program"
