#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. The program runs in the per-user
# folder ($XDG_CONFIG_HOME/Sorlen), where it finds its configuration; on the first run a private
# PostgreSQL cluster and a configuration for it are created, and later runs start that server
# when it is down, so running this again is always safe.
#   SORLEN_SETUP_ONLY=1       does everything but start the program
#   SORLEN_RESTORE_CONFIG=1   writes a new configuration for the private cluster when it was lost
set -euo pipefail
SORLEN_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$SORLEN_ROOT/scripts/lib/deps.sh"
source "$SORLEN_ROOT/scripts/lib/build.sh"
source "$SORLEN_ROOT/scripts/lib/local_db.sh"

# database_answers <config-file>: whether the server the program will use accepts connections;
# if not, says which server that is and what to do.
database_answers() {
  local config=$1 host port dir from
  host=$(config_db_setting "$config" host)
  port=$(config_db_setting "$config" port)
  pg_isready -q -h "$host" -p "$port" -t 10 && return 0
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

ensure_packages "$SORLEN_ROOT/scripts/packages.txt"

app_dir="${XDG_CONFIG_HOME:-$HOME/.config}/Sorlen"
config="$app_dir/config.yaml"
local_db_setup "$config"

cmake_build "$SORLEN_ROOT/build-release" Release -DSORLEN_BUILD_TESTS=OFF -DSORLEN_WERROR=OFF
database_answers "$config"

if [ -n "${SORLEN_SETUP_ONLY:-}" ]; then
  echo "Set-up done. Start the program with: bash $SORLEN_ROOT/scripts/run.sh"
  exit 0
fi
cd "$app_dir"
exec "$SORLEN_ROOT/build-release/src/app/sorlen"
