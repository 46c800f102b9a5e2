# The program's entry in the desktop's application menu, per user:
# $XDG_DATA_HOME/applications/com.sorlen.desktop (~/.local/share by default), its icon in the
# hicolor theme and its launcher $XDG_DATA_HOME/Sorlen/menu_launch.sh. The entry starts
# scripts/run.sh through that launcher as the menu's own launch (SORLEN_FROM_MENU=1): the
# private server is started when down, the program runs in the per-user folder, and the build,
# which does nothing when nothing changed, does not stop it from starting. When the checkout is
# gone, the launcher says so.
#   desktop_entry_install <sorlen-root>   installs or updates all three, changing nothing that is current

# desktop_exec_argument <text>: one argument of an Exec line, quoted as the desktop-entry format
# asks: "%" is written "%%" (a launcher expands field codes such as %f even inside quotes), inside
# double quotes " ` $ \ take a backslash, then the value's own escape doubles every backslash.
desktop_exec_argument() {
  local text=$1
  text=${text//%/%%}
  text=${text//\\/\\\\}
  text=${text//\"/\\\"}
  text=${text//\`/\\\`}
  text=${text//\$/\\\$}
  text="\"$text\""
  printf '%s' "${text//\\/\\\\}"
}

# replace_if_changed <new-file> <target>: moves the new file over the target, or drops it when
# the target already holds the same bytes.
replace_if_changed() {
  if cmp -s "$1" "$2"; then rm -f "$1"; else chmod 644 "$1" && mv "$1" "$2"; fi
}

# install_copy <file> <target>: puts a copy of the file at the target unless it holds the same.
install_copy() {
  local tmp
  mkdir -p "$(dirname "$2")" && tmp=$(mktemp "$2.XXXXXX") || return 1
  cp "$1" "$tmp" && replace_if_changed "$tmp" "$2" || { rm -f "$tmp"; return 1; }
}

desktop_entry_install() {
  local root=$1 data=${XDG_DATA_HOME:-$HOME/.local/share} entry launcher tmp
  entry=$data/applications/com.sorlen.desktop
  launcher=$data/Sorlen/menu_launch.sh
  install_copy "$root/src/ui/resources/icon-512.png" "$data/icons/hicolor/512x512/apps/com.sorlen.png" || return 1
  install_copy "$root/scripts/lib/menu_launch.sh" "$launcher" || return 1
  mkdir -p "$(dirname "$entry")" && tmp=$(mktemp "$entry.XXXXXX") || return 1
  cat > "$tmp" <<ENTRY && replace_if_changed "$tmp" "$entry" || { rm -f "$tmp"; return 1; }
[Desktop Entry]
Type=Application
Version=1.0
Name=Sorlen
GenericName=Contabilidad y facturación
Comment=Contabilidad, ventas y facturación electrónica del SRI para pequeños negocios
Exec=/bin/bash $(desktop_exec_argument "$launcher") $(desktop_exec_argument "$root/scripts/run.sh")
Icon=com.sorlen
Terminal=false
Categories=Office;Finance;
Keywords=contabilidad;facturación;SRI;ventas;
StartupWMClass=sorlen
ENTRY
}
