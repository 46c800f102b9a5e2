#!/usr/bin/env bash
# A checkout moved after its first run, with stand-ins for cmake (which refuses a build tree
# made for another folder, as CMake does), the notifier, the private database and the program:
# the menu entry of the old place says the checkout is gone; run.sh from the new place builds
# the tree again, under a compiler cache keyed to the new checkout, updates the entry and
# starts the program; the entry then starts the new checkout. Usage: moved_checkout_test.sh <sorlen-root>
set -euo pipefail
root=$1
work=$(mktemp -d /tmp/sorlen-moved-checkout.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v gio >/dev/null || fail "gio (libglib2.0-bin) is missing"

# A checkout of the set-up scripts, with nothing to install and a private database that is
# always there and answering.
old="$work/sorlen"
new="$work/mis libros/sorlen movido"
mkdir -p "$old/src/ui/resources" "$(dirname "$new")"
cp -r "$root/scripts" "$old/scripts"
cp "$root/src/ui/resources/icon-512.png" "$old/src/ui/resources/"
: > "$old/scripts/packages.txt"
cat > "$old/scripts/lib/local_db.sh" <<'STANDIN'
local_db_setup() { :; }
local_db_config_lost() { return 1; }
database_answers() { :; }
STANDIN

export HOME="$work/home" DISPLAY=:99
unset XDG_DATA_HOME XDG_CONFIG_HOME CCACHE_BASEDIR SORLEN_FROM_MENU SORLEN_SETUP_ONLY
entry="$HOME/.local/share/applications/com.sorlen.desktop"
mkdir -p "$HOME/.config/Sorlen"

mkdir -p "$work/bin"
# cmake: configuring writes the cache as CMake does, and refuses one made for another folder;
# building records the compiler cache's base folder and leaves a program that records which one
# started, and in which folder.
cat > "$work/bin/cmake" <<STANDIN
#!/bin/bash
if [ "\$1" = -S ]; then
  cache="\$4/CMakeCache.txt"
  if [ -f "\$cache" ] && ! grep -qxF "CMAKE_CACHEFILE_DIR:INTERNAL=\$4" "\$cache"; then
    echo "CMake Error: The current CMakeCache.txt directory \$cache is different than the directory" \
      "\$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "\$cache") where CMakeCache.txt was created." >&2
    exit 1
  fi
  mkdir -p "\$4"
  [ -f "\$cache" ] || printf 'CMAKE_HOME_DIRECTORY:INTERNAL=%s\nCMAKE_CACHEFILE_DIR:INTERNAL=%s\n' "\$2" "\$4" > "\$cache"
  echo "configured \$4" >> "$work/cmake.log"
  exit 0
fi
echo "built \$2 with CCACHE_BASEDIR=\${CCACHE_BASEDIR:-}" >> "$work/cmake.log"
mkdir -p "\$2/src/app" && cp "$work/program" "\$2/src/app/sorlen"
STANDIN
cat > "$work/program" <<STANDIN
#!/bin/sh
printf '%s\n' "\$0" "\$PWD" > "$work/started"
STANDIN
chmod +x "$work/program"
cat > "$work/bin/notify-send" <<STANDIN
#!/bin/sh
printf '%s\n' "\$@" > "$work/notice.part" && mv "$work/notice.part" "$work/notice"
STANDIN
chmod +x "$work/bin/cmake" "$work/bin/notify-send"
export PATH="$work/bin:$PATH"

# await <file>: a launched entry runs on its own; waits until it has left the file.
await() {
  for _ in $(seq 600); do [ -e "$1" ] && return 0; sleep 0.1; done
  fail "nothing wrote $1"
}

bash "$old/scripts/run.sh" </dev/null >"$work/out" 2>&1 || fail "the first run failed: $(cat "$work/out")"
touch "$old/build-release/object-of-the-old-place.o"
mv "$old" "$new"

# The entry still names the old place: it says so instead of showing nothing.
gio launch "$entry" || fail "gio launch refused $entry"
await "$work/notice"
for text in "Sorlen no pudo iniciar" "No se encontró Sorlen en $old: la carpeta se movió o se borró." \
    "bash <carpeta nueva>/scripts/run.sh"; do
  grep -qF -- "$text" "$work/notice" || fail "\"$text\" not in the notice: $(cat "$work/notice")"
done

# run.sh from the new place builds the tree again there and starts the program.
rm -f "$work/started" "$work/cmake.log"
bash "$new/scripts/run.sh" </dev/null >"$work/out" 2>&1 || fail "the run from the new place failed: $(cat "$work/out")"
grep -qF "The build tree $new/build-release was made for the checkout in $old" "$work/out" \
  || fail "the rebuild was not told: $(cat "$work/out")"
[ "$(cat "$work/cmake.log")" = "configured $new/build-release"$'\n'"built $new/build-release with CCACHE_BASEDIR=$new" ] \
  || fail "the build ran as $(cat "$work/cmake.log")"
[ ! -e "$new/build-release/object-of-the-old-place.o" ] || fail "the old build tree stayed"
[ "$(cat "$work/started")" = "$new/build-release/src/app/sorlen"$'\n'"$HOME/.config/Sorlen" ] \
  || fail "the program started as $(cat "$work/started")"
grep -qF "$new/scripts/run.sh" "$entry" || fail "the entry was not updated: $(grep ^Exec= "$entry")"

# The entry now starts the new checkout's program, without building the tree again.
rm -f "$work/started" "$work/cmake.log"
gio launch "$entry" || fail "gio launch refused $entry"
await "$work/started"
[ "$(head -1 "$work/started")" = "$new/build-release/src/app/sorlen" ] || fail "the entry started $(cat "$work/started")"
! grep -q "was made for" "$HOME/.config/Sorlen/logs/menu-start.log" || fail "the entry's start built the tree again"
echo "moved checkout ok"
