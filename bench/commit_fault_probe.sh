#!/usr/bin/env bash
# The commit fault probe: bench_commit_fault_probe saves sales from six threads against a
# private PostgreSQL cluster (durable settings, as the program's own) while this script stops
# the server immediately and restarts it, or terminates the backends, every few seconds. It
# prints what the saves reported against what was stored.
#   bash bench/commit_fault_probe.sh [BUILD_DIR] [SAVES_PER_THREAD]
set -euo pipefail
SORLEN_ROOT=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$SORLEN_ROOT/build}
per_thread=${2:-1250}
source "$SORLEN_ROOT/scripts/lib/ports.sh"

pgbin=$(pg_config --bindir)
dir=$(mktemp -d /tmp/sorlen-probe.XXXXXX)
run=()
if [ "$(id -u)" = 0 ]; then chown postgres:postgres "$dir"; run=(runuser -u postgres --); fi
port=$(free_port_outside_ephemeral)
"${run[@]}" "$pgbin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
pg_ctl_() { "${run[@]}" "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" "$@" >/dev/null 2>&1; }
start() { pg_ctl_ -w -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c max_connections=100" start; }
# A start on a loaded machine can outlast pg_ctl's wait; the server may then be up after all.
restart() {
  for _ in 1 2 3 4 5; do
    pg_ctl_ status && return 0
    start && return 0
    sleep 1
  done
  echo "the server did not start again; the end of its log:" >&2
  tail -n 20 "$dir/server.log" >&2
  return 1
}
probe_pid=
cleanup() {
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null
  pg_ctl_ -m immediate stop || true
  rm -rf "$dir"
}
trap cleanup EXIT
start
"${run[@]}" "$pgbin/psql" -X -q -h "$dir" -p "$port" -U postgres -c "CREATE DATABASE probe"

PGHOST=127.0.0.1 PGPORT=$port PGUSER=postgres PGPASSWORD=unused PGDATABASE=probe \
  "$build/bench/bench_commit_fault_probe" "$per_thread" "$dir/ready" >"$dir/probe.out" 2>"$dir/probe.err" &
probe_pid=$!
stops=0 terminations=0
# The faults start once the probe's migrations and set-up rows are in.
while [ ! -e "$dir/ready" ] && kill -0 "$probe_pid" 2>/dev/null; do sleep 0.2; done
while kill -0 "$probe_pid" 2>/dev/null; do
  if (( (stops + terminations) % 2 == 0 )); then
    pg_ctl_ -m immediate stop || true
    sleep 0.$(( RANDOM % 9 + 1 ))
    restart
    stops=$((stops + 1))
  else
    "${run[@]}" "$pgbin/psql" -X -q -h "$dir" -p "$port" -U postgres -d postgres -c \
      "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = 'probe'" >/dev/null 2>&1 || true
    terminations=$((terminations + 1))
  fi
  sleep $(( RANDOM % 3 + 1 )).$(( RANDOM % 10 ))
done
status=0
wait "$probe_pid" || status=$?
probe_pid=
echo "server stopped immediately and restarted $stops times, backends terminated $terminations times"
grep -v '^INFO' "$dir/probe.out" || tail -n 5 "$dir/probe.err"
echo "failures as logged (numbers as N):"
sed -n 's/.*Failed to create transaction: //p' "$dir/probe.err" | sed 's/[0-9][0-9]*/N/g' | sort | uniq -c | sort -rn | head -n 8
exit $status
