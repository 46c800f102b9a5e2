#!/usr/bin/env bash
# The menu entry that scripts/run.sh installs: a valid desktop file that starts run.sh from the
# menu through its launcher, and its 512x512 icon; a second install changes nothing.
# Usage: desktop_entry_test.sh <sorlen-root>
set -euo pipefail
root=$1
source "$root/scripts/lib/desktop_entry.sh"
work=$(mktemp -d /tmp/sorlen-desktop-entry.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v gio >/dev/null || fail "gio (libglib2.0-bin) is missing"

export HOME="$work/home"
unset XDG_DATA_HOME
entry="$HOME/.local/share/applications/com.sorlen.desktop"
icon="$HOME/.local/share/icons/hicolor/512x512/apps/com.sorlen.png"
launcher="$HOME/.local/share/Sorlen/menu_launch.sh"

# Checkouts in folders whose names need quoting in an Exec line: a launcher reads "%" as the
# start of a field code, and quotes, "$" and backslashes as the shell would.
checkouts=(
  "$work/mis \"libros\" \$HOME"
  "$work/100% d'Ana \"x\" %f \\ \`y\`"
)
for checkout in "${checkouts[@]}"; do
  mkdir -p "$checkout/scripts/lib" "$checkout/src/ui/resources"
  cp "$root/src/ui/resources/icon-512.png" "$checkout/src/ui/resources/icon-512.png"
  cp "$root/scripts/lib/menu_launch.sh" "$checkout/scripts/lib/menu_launch.sh"
  # Stands in for run.sh: says which script a launcher ran, and how.
  cat > "$checkout/scripts/run.sh" <<SCRIPT
printf '%s\n%s\n' "\$0" "\$SORLEN_FROM_MENU" > "$work/launched.part" && mv "$work/launched.part" "$work/launched"
SCRIPT
  desktop_entry_install "$checkout"

  desktop-file-validate "$entry" || fail "desktop-file-validate refused $entry for $checkout"
  grep -qx 'Name=Sorlen' "$entry" || fail "no Name=Sorlen"
  grep -qx 'Categories=Office;Finance;' "$entry" || fail "categories"
  grep -qx 'Icon=com.sorlen' "$entry" || fail "icon name"
  grep -q '^Comment=.*facturación' "$entry" || fail "Spanish comment"
  [ "$(identify -format '%wx%h' "$icon")" = 512x512 ] || fail "icon is not 512x512"
  cmp -s "$launcher" "$root/scripts/lib/menu_launch.sh" || fail "the launcher is not installed at $launcher"

  # The Exec line, unquoted as the format says, names the launcher and run.sh in that very folder.
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  value=${exec_line//\\\\/\\}        # the value's own escape
  value=${value//%%/@PERCENT@}       # "%%" is a "%"; a field code such as %f is no file: nothing
  value=$(sed 's/%.//g' <<<"$value")
  eval "args=($value)"               # the Exec quoting is the shell's double quotes with the same escapes
  args=("${args[@]//@PERCENT@/%}")
  [ "${#args[@]}" = 3 ] && [ "${args[0]}" = /bin/bash ] && [ "${args[1]}" = "$launcher" ] \
    || fail "Exec does not start the launcher: $exec_line"
  [ "${args[2]}" = "$checkout/scripts/run.sh" ] || fail "Exec names ${args[2]}, not $checkout/scripts/run.sh"

  # And a real launcher runs that script, from the menu.
  rm -f "$work/launched"
  gio launch "$entry" || fail "gio launch refused $entry"
  for _ in $(seq 600); do [ -e "$work/launched" ] && break; sleep 0.1; done
  [ -e "$work/launched" ] || fail "the launched entry did not run $checkout/scripts/run.sh"
  [ "$(cat "$work/launched")" = "$checkout/scripts/run.sh"$'\n'1 ] \
    || fail "the launched entry ran $(cat "$work/launched"), not $checkout/scripts/run.sh from the menu"
done

before=$(stat -c %Y.%i "$entry" "$icon" "$launcher")
desktop_entry_install "$checkout"
[ "$(stat -c %Y.%i "$entry" "$icon" "$launcher")" = "$before" ] || fail "a second install rewrote unchanged files"
echo "desktop entry ok"
