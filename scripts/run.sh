#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. The program runs in the per-user
# folder ($XDG_CONFIG_HOME/Sorlen), where it finds its configuration; on the first run a private
# PostgreSQL cluster and a configuration for it are created, and later runs start that server
# when it is down, so running this again is always safe. It also installs the program's entry in
# the desktop's application menu, which starts the program through this script.
#   SORLEN_SETUP_ONLY=1       does everything but start the program
#   SORLEN_RESTORE_CONFIG=1   writes a new configuration for the private cluster when it was lost
#   SORLEN_FROM_MENU=1        set by the menu entry: no terminal reads this script's messages, so
#                             they go to logs/menu-start.log in the per-user folder, and the
#                             program starts even when a step failed, to show what to do
set -euo pipefail
SORLEN_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$SORLEN_ROOT/scripts/lib/deps.sh"
source "$SORLEN_ROOT/scripts/lib/build.sh"
source "$SORLEN_ROOT/scripts/lib/local_db.sh"
source "$SORLEN_ROOT/scripts/lib/desktop_entry.sh"

# database_answers <config-file>: whether the server the program will use accepts connections;
# if not, says which server that is and what to do.
database_answers() {
  local config=$1 host port dir from
  host=$(config_db_setting "$config" host)
  port=$(config_db_setting "$config" port)
  # As the program's role and database: a login the server has no entry for would be logged as
  # FATAL at every start.
  pg_isready -q -h "$host" -p "$port" -U "$(config_db_setting "$config" user)" \
    -d "$(config_db_setting "$config" name)" -t 10 && return 0
  dir=$(local_db_dir)
  from=$config
  env | grep '^SORLEN_DATABASE\.' >/dev/null && from+=" and the SORLEN_DATABASE.* variables"
  echo "The database server named in $from, $host:$port, does not answer." >&2
  if [ ! -d "$dir/data" ] || [ "$host" != 127.0.0.1 ]; then
    echo "Start that server, or correct the database settings." >&2
  elif [ "$port" != "$(local_db_port)" ]; then
    echo "The private server in $dir listens on port $(local_db_port); correct the port." >&2
  else
    echo "It is the private server in $dir; its log is $dir/server.log." >&2
  fi
  return 1
}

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
  mkdir -p -m 0700 "$app_dir/logs"
  {
    echo "== $(date '+%Y-%m-%d %H:%M:%S') started from the menu"
    local_db_setup "$config" && build && database_answers "$config"
  } >>"$app_dir/logs/menu-start.log" 2>&1 || true
  chmod 0600 "$app_dir/logs/menu-start.log"
  cd "$app_dir"
  exec "$program"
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
exec "$program"
