#!/usr/bin/env bash
# The menu entry that scripts/run.sh installs: a valid desktop file that starts run.sh from the
# menu, and its 512x512 icon; a second install changes nothing. Usage: desktop_entry_test.sh <sorlen-root>
set -euo pipefail
root=$1
source "$root/scripts/lib/desktop_entry.sh"
work=$(mktemp -d /tmp/sorlen-desktop-entry.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A checkout in a folder whose name needs quoting in an Exec line.
checkout="$work/mis \"libros\" \$HOME"
mkdir -p "$checkout/scripts" "$checkout/src/ui/resources"
cp "$root/scripts/run.sh" "$checkout/scripts/run.sh"
cp "$root/src/ui/resources/icon-512.png" "$checkout/src/ui/resources/icon-512.png"
export HOME="$work/home"
unset XDG_DATA_HOME
desktop_entry_install "$checkout"

entry="$HOME/.local/share/applications/com.sorlen.desktop"
icon="$HOME/.local/share/icons/hicolor/512x512/apps/com.sorlen.png"
desktop-file-validate "$entry" || fail "desktop-file-validate refused $entry"
grep -qx 'Name=Sorlen' "$entry" || fail "no Name=Sorlen"
grep -qx 'Categories=Office;Finance;' "$entry" || fail "categories"
grep -qx 'Icon=com.sorlen' "$entry" || fail "icon name"
grep -q '^Comment=.*facturación' "$entry" || fail "Spanish comment"
[ "$(identify -format '%wx%h' "$icon")" = 512x512 ] || fail "icon is not 512x512"

# The Exec line, unquoted as a launcher does, names run.sh in that very folder.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
value=${exec_line//\\\\/\\}  # the value's own escape
eval "args=($value)"         # the Exec quoting is the shell's double quotes with the same escapes
[ "${args[0]}" = env ] && [ "${args[1]}" = SORLEN_FROM_MENU=1 ] && [ "${args[2]}" = /bin/bash ] \
  || fail "Exec does not start run.sh from the menu: $exec_line"
[ "${args[3]}" = "$checkout/scripts/run.sh" ] || fail "Exec names ${args[3]}, not $checkout/scripts/run.sh"

before=$(stat -c %Y.%i "$entry" "$icon")
desktop_entry_install "$checkout"
[ "$(stat -c %Y.%i "$entry" "$icon")" = "$before" ] || fail "a second install rewrote unchanged files"
echo "desktop entry ok"
