# The private PostgreSQL cluster the program uses when no configuration exists yet.
# It lives in the user's data folder (root: /var/lib/sorlen, since the server never runs as root),
# listens on 127.0.0.1 only, and its random password goes into an owner-only config file.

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

local_db_free_port() {
  local port
  for port in $(seq 54330 54399); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then echo "$port"; return 0; fi
  done
  return 1
}

# local_db_create <config-file>: a new cluster, role and database, and the config pointing at them.
local_db_create() {
  local config=$1 dir pgbin port password
  dir=$(local_db_dir)
  pgbin=$(pg_config --bindir)
  port=$(local_db_free_port)
  password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
  mkdir -p "$dir"
  chmod 700 "$dir"
  [ "$(id -u)" = 0 ] && chown postgres:postgres "$dir"
  local pwfile
  pwfile=$(mktemp)
  printf '%s\n' "$password" > "$pwfile"
  [ "$(id -u)" = 0 ] && chown postgres "$pwfile"
  as_db_owner "$pgbin/initdb" -D "$dir/data" -U sorlen --pwfile="$pwfile" --auth=scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { rm -f "$pwfile"; cat "$dir/initdb.log" >&2; return 1; }
  rm -f "$pwfile"
  cat >> "$dir/data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$dir'
CONF
  local_db_start
  PGPASSWORD=$password "$pgbin/createdb" -h 127.0.0.1 -p "$port" -U sorlen sorlen
  mkdir -p "$(dirname "$config")"
  (umask 077; cat > "$config" <<YAML
database:
  host: 127.0.0.1
  port: $port
  user: sorlen
  password: "$password"
  name: sorlen
  sslmode: disable
  timezone: America/Guayaquil
storage:
  attachment_path: attachments
email:
  api_key: ""
  from: ""
app:
  name: Sorlen
  environment: development
  version: 1.0.0
YAML
  )
  echo "Created a local database in $dir and the configuration $config"
}

local_db_start() {
  local dir pgbin
  dir=$(local_db_dir)
  [ -d "$dir/data" ] || return 0
  pgbin=$(pg_config --bindir)
  if ! as_db_owner "$pgbin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
    as_db_owner "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w start >/dev/null
  fi
}
