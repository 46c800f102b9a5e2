#!/usr/bin/env bash
# Two menu starts at once during a rebuild, with stand-ins for cmake, the notifier, the private
# database and the program: the first says that Sorlen is being updated, builds and opens the
# program; the second says that Sorlen is already opening, waits, and opens no second program;
# a later start beside the running program, from the menu or a terminal, is told so. Each step
# waits on the one before through files and pipes. Usage: start_once_test.sh <sorlen-root>
set -euo pipefail
root=$1
work=$(mktemp -d /tmp/sorlen-start-once.XXXXXX)
starts=()
cleanup() {
  # A failed check may leave a start waiting at a gate.
  [ "${#starts[@]}" = 0 ] || kill "${starts[@]}" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

checkout="$work/sorlen"
mkdir -p "$checkout"
cp -r "$root/scripts" "$checkout/scripts"
: > "$checkout/scripts/packages.txt"
cat > "$checkout/scripts/lib/local_db.sh" <<'STANDIN'
local_db_setup() { :; }
local_db_config_lost() { return 1; }
database_answers() { :; }
STANDIN

export HOME="$work/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME CCACHE_BASEDIR SORLEN_SETUP_ONLY
app_dir="$HOME/.config/Sorlen"
log="$app_dir/logs/menu-start.log"
mkdir -p "$app_dir" "$work/bin"
# Gates: the build and the program each wait until the test writes a line into theirs.
mkfifo "$work/build.gate" "$work/program.gate"

# cmake: the dry run finds work; the build records itself, waits at its gate, then leaves the
# program.
cat > "$work/bin/cmake" <<STANDIN
#!/bin/bash
[ "\$1" = -S ] && exit 0
[ "\$3" = -- ] && { echo "[1/1] Linking CXX executable src/app/sorlen"; exit 0; }
echo "built \$2" >> "$work/builds"
timeout 120 head -n 1 "$work/build.gate" >/dev/null || exit 1
mkdir -p "\$2/src/app" && cp "$work/program" "\$2/src/app/sorlen"
STANDIN
# The program records its process and runs until its gate opens.
cat > "$work/program" <<STANDIN
#!/bin/bash
echo "\$\$" >> "$work/programs"
timeout 120 head -n 1 "$work/program.gate" >/dev/null
STANDIN
cat > "$work/bin/notify-send" <<STANDIN
#!/bin/sh
printf '%s\n' "\$*" >> "$work/notices"
STANDIN
chmod +x "$work/bin/cmake" "$work/program" "$work/bin/notify-send"
export PATH="$work/bin:$PATH"

# await <file> <text>: waits until the file holds the text; bounded only against a hang.
await() {
  for _ in $(seq 1200); do grep -qF -- "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  fail "\"$2\" never came in $1: $(cat "$1" 2>/dev/null)"
}
# menu_start_in_background <name>: a start as the menu entry's launcher runs it.
menu_start_in_background() {
  SORLEN_FROM_MENU=1 bash "$checkout/scripts/run.sh" </dev/null >"$work/$1.out" 2>&1 &
  starts+=("$!")
}

menu_start_in_background first
first=$!
await "$work/builds" "built $checkout/build-release"
await "$work/notices" "Sorlen se está actualizando… Se abrirá en cuanto termine"

menu_start_in_background second
second=$!
await "$work/notices" "Sorlen ya se está abriendo. Se abrirá una sola vez, en cuanto termine."

echo go > "$work/build.gate"
status=0
wait "$second" || status=$?
[ $status = 0 ] || fail "the second start ended with status $status: $(cat "$work/second.out")"
# The second start found the program's process, which may not have written its line yet.
await "$work/programs" ""
[ "$(wc -l < "$work/builds")" = 1 ] || fail "more than one build: $(cat "$work/builds")"
[ "$(wc -l < "$work/programs")" = 1 ] || fail "more than one program: $(cat "$work/programs")"
[ "$(wc -l < "$work/notices")" = 2 ] || fail "the second start was told more than once: $(cat "$work/notices")"
grep -qF "Sorlen is already open (process $(cat "$work/programs"))" "$log" \
  || fail "the log does not say why no second program opened: $(cat "$log")"

# A start while the program runs, with nothing to wait for, is told at once.
menu_start_in_background third
third=$!
wait "$third" || fail "the third start failed: $(cat "$work/third.out")"
await "$work/notices" "Sorlen ya está abierto: búsquelo entre sus ventanas."
[ "$(wc -l < "$work/builds")" = 1 ] && [ "$(wc -l < "$work/programs")" = 1 ] \
  || fail "the third start built or opened: $(cat "$work/builds" "$work/programs")"

# So is a start from a terminal.
DISPLAY=:99 bash "$checkout/scripts/run.sh" </dev/null >"$work/terminal.out" 2>&1 \
  || fail "the start from a terminal failed: $(cat "$work/terminal.out")"
grep -qF "Sorlen is already open (process $(cat "$work/programs")" "$work/terminal.out" \
  || fail "the start from a terminal was not told: $(cat "$work/terminal.out")"
[ "$(wc -l < "$work/builds")" = 1 ] && [ "$(wc -l < "$work/programs")" = 1 ] \
  || fail "the start from a terminal built or opened: $(cat "$work/builds" "$work/programs")"

echo done > "$work/program.gate"
wait "$first" || fail "the first start's program failed: $(cat "$work/first.out")"
starts=()
echo "start once ok"
