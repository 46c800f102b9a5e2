#!/usr/bin/env bash
# The start from the menu entry, with stand-ins for the build (cmake), the notifier, the
# private server (pg_ctl) and the program: when there is no program to start, the person is
# told in Spanish and the message names logs/menu-start.log; with the configuration lost beside
# the private database, the program still starts and learns so, to give the recovery steps; a
# private server that does not start leaves pg_ctl's words and its log's end in
# logs/menu-start.log; a lock file left by a server that died is removed and the server starts. Usage: menu_start_test.sh <sorlen-root>
set -euo pipefail
root=$1
work=$(mktemp -d /tmp/sorlen-menu-start.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A checkout whose path needs quoting in the commands the messages give.
export SORLEN_ROOT="$work/mis libros/sorlen"
source "$root/scripts/lib/build.sh"
source "$root/scripts/lib/menu_start.sh"
# The private cluster's folder, which as root would be the system's, run by its stand-in.
local_db_dir() { echo "$work/postgres"; }
as_db_owner() { "$@"; }

# Stand-ins that write their arguments, one a line, to $work/<name>.args; cmake and notify-send
# end with the status that $work/<name>.status holds, cmake's configuring step with that of
# $work/cmake-configure.status when there is one. cmake's dry run finds nothing to build.
mkdir -p "$work/bin"
for tool in cmake notify-send xmessage; do
  cat > "$work/bin/$tool" <<SHIM
#!/bin/sh
printf '%s\n' "\$@" >> "$work/$tool.args"
[ "\$1" = -S ] && [ -e "$work/$tool-configure.status" ] && exit \$(cat "$work/$tool-configure.status")
[ "\$1" = --build ] && [ "\$3" = -- ] && echo "ninja: no work to do." && exit 0
exit \$(cat "$work/$tool.status" 2>/dev/null || echo 0)
SHIM
  chmod +x "$work/bin/$tool"
done
# A server that runs while the process its lock file names lives, as pg_ctl says. It starts only
# where the data folder holds "starts" and no lock file, writing a line to its log as the real
# one does when it does not.
cat > "$work/bin/pg_config" <<SHIM
#!/bin/sh
echo "$work/bin"
SHIM
cat > "$work/bin/pg_ctl" <<'SHIM'
#!/bin/sh
data= log=
while [ $# -gt 0 ]; do
  case $1 in
    -D) data=$2 ;;
    -l) log=$2 ;;
    status)
      [ -f "$data/postmaster.pid" ] && kill -0 "$(head -n 1 "$data/postmaster.pid")" 2>/dev/null \
        && echo "pg_ctl: server is running" && exit 0
      echo "pg_ctl: no server running"; exit 3 ;;
    start)
      if [ -f "$data/postmaster.pid" ]; then
        echo 'FATAL:  lock file "postmaster.pid" already exists' >> "$log"
      elif [ -e "$data/starts" ]; then
        echo started > "$data/postmaster.pid"
        exit 0
      else
        echo 'FATAL:  data directory "x" has invalid permissions' >> "$log"
      fi
      echo "waiting for server to start.... stopped waiting"
      echo "pg_ctl: could not start server" >&2
      exit 1 ;;
    stop) echo stop >> "$data/stopped"; exit 0 ;;
  esac
  shift
done
SHIM
chmod +x "$work/bin/pg_config" "$work/bin/pg_ctl"
export PATH="$work/bin:$PATH"
unset SORLEN_RESTORE_CONFIG SORLEN_CONFIG_LOST SORLEN_SETUP_SCRIPT

app_dir="$work/home/.config/Sorlen"
program="$SORLEN_ROOT/build-release/src/app/sorlen"
log="$app_dir/logs/menu-start.log"
run_sh=$(printf %q "$SORLEN_ROOT/scripts/run.sh")

# Each case: name | cmake status (configuring/building where they differ) | notify-send status
# | what is there | who shows the message | what the message says, or where the program starts,
# what menu-start.log says (texts separated by ";"). "config" is a config.yaml, "lost" the
# private cluster without one, "down" the private cluster, down, whose server does not start,
# "stale" the private cluster with the lock file of a server that died, naming a live process
# that is no server (this test's own), "program" the program, which writes what it was started
# with.
cases=(
  "build fails|0/1|0|config|notify-send|No se pudo compilar Sorlen"
  "configuring fails, an old build tree builds|1/0|0|config|notify-send|No se pudo compilar Sorlen"
  "build fails, no notification service|1|1|config|xmessage|No se pudo compilar Sorlen"
  "built, yet no program|0|0|config|notify-send|No se encontró el programa de Sorlen en $program."
  "configuration lost, build fails|1|0|lost|notify-send|No se pudo compilar Sorlen"
  "configuration lost|0|0|lost program|program|SORLEN_RESTORE_CONFIG=1 bash $run_sh"
  "the private server does not start|0|0|config down program|program|pg_ctl: could not start server;FATAL:  data directory \"x\" has invalid permissions"
  "a stale server lock|0|0|config stale program|program|$work/postgres/data/postmaster.pid names process $$, which is no database server"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name cmake_status notify_status there shown says <<<"$entry"
  rm -rf "$work/home" "$work/postgres" "$SORLEN_ROOT" "$work"/*.args "$work/cmake-configure.status"
  mkdir -p "$SORLEN_ROOT" "$app_dir"
  echo "${cmake_status#*/}" > "$work/cmake.status"
  [ "$cmake_status" = "${cmake_status#*/}" ] || echo "${cmake_status%/*}" > "$work/cmake-configure.status"
  echo "$notify_status" > "$work/notify-send.status"
  case " $there " in *" config "*) printf 'database:\n  host: 127.0.0.1\n' > "$app_dir/config.yaml" ;; esac
  case " $there " in *" lost "*|*" down "*|*" stale "*)
    mkdir -p "$work/postgres/data" && echo "port = 54333" > "$work/postgres/data/postgresql.conf" ;;
  esac
  case " $there " in *" stale "*)
    touch "$work/postgres/data/starts" && echo $$ > "$work/postgres/data/postmaster.pid" ;;
  esac
  case " $there " in *" program "*)
    mkdir -p "$(dirname "$program")"
    cat > "$program" <<PROGRAM
#!/bin/sh
printf '%s\n' "\$PWD" "\${SORLEN_SETUP_SCRIPT:-}" "\${SORLEN_CONFIG_LOST:-}" > "$work/program.args"
PROGRAM
    chmod +x "$program" ;;
  esac

  status=0
  (menu_start "$app_dir" "$program" cmake_build "$SORLEN_ROOT/build-release" Release) </dev/null >"$work/out" 2>&1 \
    || status=$?
  [ ! -s "$work/out" ] || fail "$name: the menu start wrote outside its log: $(cat "$work/out")"
  grep -q 'started from the menu' "$log" || fail "$name: nothing in $log"
  [ "$(stat -c %a "$log")" = 600 ] || fail "$name: $log is not the owner's only"
  grep -qx -- "-S" "$work/cmake.args" || fail "$name: no configuring was tried"
  if [ "${cmake_status%/*}" = 0 ]; then
    grep -qx -- "--build" "$work/cmake.args" || fail "$name: no build was tried"
  else
    ! grep -qx -- "--build" "$work/cmake.args" || fail "$name: built after the configuring failed"
  fi

  if [ "$shown" = program ]; then
    [ $status = 0 ] || fail "$name: the program did not start (status $status)"
    lost=
    case " $there " in *" lost "*) lost=1 ;; esac
    [ "$(cat "$work/program.args")" = "$(printf '%s\n' "$app_dir" "$SORLEN_ROOT/scripts/run.sh" "$lost")" ] \
      || fail "$name: the program started with $(cat "$work/program.args")"
    IFS=';' read -ra texts <<<"$says"
    for text in "${texts[@]}"; do
      grep -qF -- "$text" "$log" || fail "$name: \"$text\" not in $log: $(cat "$log")"
    done
    [ ! -e "$work/notify-send.args" ] && [ ! -e "$work/xmessage.args" ] || fail "$name: a notice beside the program"
    case " $there " in *" stale "*)
      [ "$(cat "$work/postgres/data/postmaster.pid")" = started ] || fail "$name: the server did not start: $(cat "$log")" ;;
    esac
    continue
  fi

  [ $status = 1 ] || fail "$name: ended with status $status, not 1"
  [ -e "$work/$shown.args" ] || fail "$name: $shown showed nothing"
  message=$(cat "$work/$shown.args")
  for text in "Sorlen no pudo iniciar" "$says" "El detalle está en $log." "bash $run_sh"; do
    grep -qF -- "$text" <<<"$message" || fail "$name: \"$text\" not in the message: $message"
  done
  if [ "$shown" = xmessage ]; then
    grep -qx Cerrar:0 <<<"$message" || fail "$name: the dialog has no Cerrar button: $message"
  else
    [ ! -e "$work/xmessage.args" ] || fail "$name: a dialog beside the notification"
  fi
done
# Stopping beside a stale lock file signals nothing: its process is another program.
rm -rf "$work/postgres"
mkdir -p "$work/postgres/data"
echo $$ > "$work/postgres/data/postmaster.pid"
said=$(local_db_stop)
[ "$said" = "The private database server in $work/postgres is not running." ] || fail "the stop said: $said"
[ ! -e "$work/postgres/data/stopped" ] || fail "the stop signalled the process of a stale lock file"
echo "menu start ok"
