# The private PostgreSQL cluster the program uses when no configuration exists yet.
# It lives in the user's data folder (root: /var/lib/sorlen, run by the postgres account, since
# the server never runs as root) and listens on 127.0.0.1 on the first free port from 54330.
# Its superuser is the account that runs it and logs in only through the cluster's own socket
# folder, by peer authentication; the program logs in over TCP as the role "sorlen", which owns
# the database "sorlen" and nothing else, with a random password kept only in the owner-only
# config.yaml. The port is checked at every start: when another program (another user's
# cluster, say) holds it, the cluster and config.yaml move to a free port together.
source "$(dirname "${BASH_SOURCE[0]}")/ports.sh"
source "$(dirname "${BASH_SOURCE[0]}")/config_yaml.sh"

local_db_dir() {
  if [ "$(id -u)" = 0 ]; then
    echo /var/lib/sorlen/postgres
  else
    echo "${XDG_DATA_HOME:-$HOME/.local/share}/Sorlen/postgres"
  fi
}

as_db_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

local_db_superuser() {
  if [ "$(id -u)" = 0 ]; then echo postgres; else id -un; fi
}

local_db_port() {
  sed -n 's/^port = \([0-9]*\).*/\1/p' "$(local_db_dir)/data/postgresql.conf" | tail -1
}

local_db_running() {
  as_db_owner "$(pg_config --bindir)/pg_ctl" -D "$(local_db_dir)/data" status >/dev/null 2>&1
}

# local_db_psql: psql as the cluster's superuser through the socket, reading SQL from stdin.
local_db_psql() {
  local dir
  dir=$(local_db_dir)
  as_db_owner "$(pg_config --bindir)/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$(local_db_port)" \
    -U "$(local_db_superuser)" -d postgres
}

local_db_new_password() {
  head -c 24 /dev/urandom | base64 | tr -d '/+='
}

# local_db_setup <config-file>: what run.sh needs before the program starts. With a
# configuration, the cluster (if there is one) is started; with neither, both are created; a
# cluster whose configuration was lost is left as it is, with a message on how to recover.
local_db_setup() {
  local config=$1
  if [ -e "$config" ]; then
    local_db_start "$config"
  elif ! local_db_config_lost "$config"; then
    local_db_create "$config"
  elif [ -n "${SORLEN_RESTORE_CONFIG:-}" ]; then
    local_db_restore_config "$config"
  else
    local_db_lost_config "$config"
    return 1
  fi
}

# local_db_config_lost <config-file>: whether the configuration is gone while the private
# cluster it was written for is still there.
local_db_config_lost() {
  [ ! -e "$1" ] && [ -e "$(local_db_dir)/data" ]
}

# local_db_restore_command: the command that gives the cluster's role a new password and writes
# a new configuration for it (SORLEN_ROOT is the checkout that run.sh is in).
local_db_restore_command() {
  printf 'SORLEN_RESTORE_CONFIG=1 bash %q' "$SORLEN_ROOT/scripts/run.sh"
}

local_db_lost_config() {
  local config=$1 dir
  dir=$(local_db_dir)
  cat >&2 <<MSG
The configuration file $config is missing, but a private database
already exists in $dir/data (database "sorlen", role "sorlen",
port $(local_db_port)). Nothing has been changed: the data is intact.
To recover, either
  - put back your copy of config.yaml in $(dirname "$config"), then run scripts/run.sh again, or
  - run: $(local_db_restore_command)
    which gives the role "sorlen" a new password and writes a new config.yaml for this database.
To start over with an empty database instead, stop the server (bash scripts/stop.sh) and move
the folder $dir away first.
MSG
}

local_db_create() {
  local config=$1 dir password
  dir=$(local_db_dir)
  password=$(local_db_new_password)
  if ! local_db_init "$dir" "$password" || ! config_write_local "$config" "$(local_db_port)" "$password"; then
    # Only a cluster made by this call is removed: it holds no data yet.
    as_db_owner "$(pg_config --bindir)/pg_ctl" -D "$dir/data" -m fast stop >/dev/null 2>&1
    rm -rf "$dir/data"
    echo "Could not create the private database in $dir; see $dir/initdb.log and $dir/server.log." >&2
    return 1
  fi
  echo "Created a private database in $dir and the configuration $config"
}

# local_db_init <dir> <password>: a new cluster, the program's role and its database.
local_db_init() {
  local dir=$1 password=$2 pgbin port
  pgbin=$(pg_config --bindir)
  port=$(free_port 54330 54399) || return 1
  mkdir -p "$dir" && chmod 700 "$dir" || return 1
  if [ "$(id -u)" = 0 ]; then chown postgres:postgres "$dir" || return 1; fi
  as_db_owner "$pgbin/initdb" -D "$dir/data" -U "$(local_db_superuser)" --auth-local=peer --auth-host=reject \
    -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || return 1
  as_db_owner tee -a "$dir/data/postgresql.conf" >/dev/null <<CONF || return 1
listen_addresses = '127.0.0.1'
unix_socket_directories = '$dir'
port = $port
CONF
  as_db_owner tee "$dir/data/pg_hba.conf" >/dev/null <<HBA || return 1
# The superuser only through the socket, as the account that runs the server;
# the program's role over TCP, to its own database only.
# TYPE  DATABASE  USER    ADDRESS       METHOD
local   all       $(local_db_superuser)                peer
host    sorlen    sorlen  127.0.0.1/32  scram-sha-256
HBA
  local_db_start "" || return 1
  local_db_psql <<SQL || return 1
CREATE ROLE sorlen LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION PASSWORD '$password';
CREATE DATABASE sorlen OWNER sorlen;
SQL
}

local_db_restore_config() {
  local config=$1 password
  password=$(local_db_new_password)
  local_db_start "" || return 1
  local_db_psql <<<"ALTER ROLE sorlen PASSWORD '$password';" || {
    echo "Could not set a new password for the role sorlen; nothing was written." >&2
    return 1
  }
  config_write_local "$config" "$(local_db_port)" "$password" || return 1
  echo "Wrote $config for the private database in $(local_db_dir)"
}

# local_db_start <config-file or "">: starts the cluster when it is down, first moving it to a
# free port when its own is taken. A config.yaml that points at the cluster moves with it.
local_db_start() {
  local config=$1 dir pgbin port offset said bind_failed=0
  dir=$(local_db_dir)
  [ -d "$dir/data" ] || return 0
  pgbin=$(pg_config --bindir)
  if local_db_running; then
    local_db_lock_stale "$dir/data" || return 0
    local_db_remove_stale_lock "$dir/data" || return 1
  fi
  for _ in 1 2 3 4 5; do
    port=$(local_db_port)
    # A port can be bound without answering: the failed bind tells.
    if [ $bind_failed = 1 ] || port_taken "$port"; then
      local_db_move "$config" "$port" || return 1
    fi
    offset=$(stat -c %s "$dir/server.log" 2>/dev/null || echo 0)
    said=$(as_db_owner "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w start 2>&1) && return 0
    pg_start_hit_taken_port "$dir/server.log" "$offset" || break
    bind_failed=1
  done
  # pg_ctl's own words matter most when the server failed before writing its log.
  {
    echo "The private database server in $dir/data did not start. pg_ctl said:"
    printf '%s\n' "$said"
    echo "The end of its log, $dir/server.log:"
    tail -c +"$(( offset + 1 ))" "$dir/server.log" 2>&1 | tail -n 5 | grep . || echo "(nothing new)"
  } >&2
  return 1
}

# local_db_lock_stale <data-dir>: whether the server's lock file, which pg_ctl trusts while the
# process it names lives, is left from a server that died: no process works in the data folder
# (the server and each of its children do), so that number was given to another process.
# PostgreSQL refuses to start beside such a file.
local_db_lock_stale() {
  local data=$1 process
  [ -f "$data/postmaster.pid" ] || return 1
  for process in /proc/[0-9]*; do
    [ "$process/cwd" -ef "$data" ] && return 1
  done
  return 0
}

local_db_remove_stale_lock() {
  local data=$1 pid
  pid=$(head -n 1 "$data/postmaster.pid")
  echo "The server's lock file $data/postmaster.pid names process $pid, which is no database server:" \
    "the server ended without removing it. Removing that stale lock file and starting the server."
  as_db_owner rm -f -- "$data/postmaster.pid"
}

# local_db_move <config-file or ""> <old-port>
local_db_move() {
  local config=$1 old=$2 dir new
  dir=$(local_db_dir)
  new=$(free_port 54330 54399 $(( old + 1 ))) || return 1
  echo "Port $old is taken by another program; the private database moves to port $new."
  if [ -n "$config" ] && [ -e "$config" ] && [ "$(config_db_get "$config" port)" = "$old" ] \
      && [ "$(config_db_get "$config" host)" = 127.0.0.1 ]; then
    config_db_set_port "$config" "$new" || return 1
    echo "Updated the port in $config."
  fi
  as_db_owner sed -i "s/^port = $old\$/port = $new/" "$dir/data/postgresql.conf"
}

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

local_db_stop() {
  local dir
  dir=$(local_db_dir)
  # pg_ctl would signal whatever process a stale lock file names.
  if [ ! -d "$dir/data" ] || ! local_db_running || local_db_lock_stale "$dir/data"; then
    echo "The private database server in $dir is not running."
    return 0
  fi
  as_db_owner "$(pg_config --bindir)/pg_ctl" -D "$dir/data" -m fast stop >/dev/null \
    && echo "Stopped the private database server in $dir."
}
