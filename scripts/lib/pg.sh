# Throwaway PostgreSQL 15 cluster for the tests. Source this file, then:
#   pg_throwaway_start   exports PGHOST PGPORT PGUSER PGPASSWORD and SORLEN_TEST_PG_DIR
#   pg_throwaway_stop    stops the server by its pid and removes the folder
# TCP logins need a password (so wrong-password cases are real); the socket is trusted.
# The port is SORLEN_TEST_PG_PORT, or a random free one outside the kernel's ephemeral range; a
# random port that another program takes before the server binds it is replaced by another.
source "$(dirname "${BASH_SOURCE[0]}")/ports.sh"

pg_throwaway_start() {
  local pgbin port pgdir run offset
  pgbin=$(pg_config --bindir)
  pgdir=$(mktemp -d /tmp/sorlen-pgtest.XXXXXX)
  PGPASSWORD=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  printf '%s\n' "$PGPASSWORD" > "$pgdir/pwfile"
  run=()
  if [ "$(id -u)" = 0 ]; then
    chown -R postgres:postgres "$pgdir"
    run=(runuser -u postgres --)
  fi
  "${run[@]}" "$pgbin/initdb" -D "$pgdir/data" -U postgres --pwfile="$pgdir/pwfile" \
      --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 --no-sync >"$pgdir/initdb.log" 2>&1 \
    || { cat "$pgdir/initdb.log" >&2; rm -rf "$pgdir"; return 1; }
  rm -f "$pgdir/pwfile"
  for _ in 1 2 3 4 5; do
    if [ -n "${SORLEN_TEST_PG_PORT:-}" ]; then
      port=$SORLEN_TEST_PG_PORT
      if port_taken "$port"; then
        echo "SORLEN_TEST_PG_PORT=$port is in use on 127.0.0.1; choose another port or leave it unset." >&2
        rm -rf "$pgdir"
        return 1
      fi
    else
      port=$(free_port_outside_ephemeral) || { rm -rf "$pgdir"; return 1; }
    fi
    offset=$(stat -c %s "$pgdir/server.log" 2>/dev/null || echo 0)
    if "${run[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/server.log" -w \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $pgdir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
        start >/dev/null 2>&1; then
      export PGHOST=127.0.0.1 PGPORT=$port PGUSER=postgres PGPASSWORD SORLEN_TEST_PG_DIR=$pgdir
      return 0
    fi
    [ -z "${SORLEN_TEST_PG_PORT:-}" ] && pg_start_hit_taken_port "$pgdir/server.log" "$offset" || break
    echo "Port $port was taken meanwhile; trying another one." >&2
  done
  cat "$pgdir/server.log" >&2
  rm -rf "$pgdir"
  return 1
}

pg_throwaway_stop() {
  local pgdir=${SORLEN_TEST_PG_DIR:-}
  [ -n "$pgdir" ] && [ -d "$pgdir" ] || return 0
  if [ -f "$pgdir/data/postmaster.pid" ]; then
    local pid
    pid=$(head -1 "$pgdir/data/postmaster.pid")
    kill -INT "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -rf "$pgdir"
  unset SORLEN_TEST_PG_DIR
}
