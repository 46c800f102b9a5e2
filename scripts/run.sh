#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. The program runs in the per-user
# folder ($XDG_CONFIG_HOME/Sorlen), where it finds its configuration; on the first run a private
# PostgreSQL cluster and a configuration for it are created.
set -euo pipefail
SORLEN_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$SORLEN_ROOT/scripts/lib/deps.sh"
source "$SORLEN_ROOT/scripts/lib/build.sh"
source "$SORLEN_ROOT/scripts/lib/local_db.sh"

ensure_packages "$SORLEN_ROOT/scripts/packages.txt"
cmake_build "$SORLEN_ROOT/build-release" Release -DSORLEN_BUILD_TESTS=OFF -DSORLEN_WERROR=OFF

app_dir="${XDG_CONFIG_HOME:-$HOME/.config}/Sorlen"
config="$app_dir/config.yaml"
if [ ! -e "$config" ]; then
  local_db_create "$config"
fi
local_db_start

cd "$app_dir"
exec "$SORLEN_ROOT/build-release/src/app/sorlen"
