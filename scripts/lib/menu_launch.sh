# The menu entry's launcher. desktop_entry_install copies it into the per-user data folder, so
# that it outlives the checkout: it starts the checkout's run.sh as the menu's own launch
# (SORLEN_FROM_MENU=1), and when that script is gone (the checkout was moved or deleted) it
# says so, with what to do, instead of showing nothing.
#   bash menu_launch.sh <the checkout's scripts/run.sh>
# Sourced (by scripts/lib/menu_start.sh, for menu_start_notice), it starts nothing.

# menu_start_notice <text>: a notification that stays until it is closed; where no notification
# service answers (a bare window manager), a dialog that waits for its button.
menu_start_notice() {
  local title="Sorlen no pudo iniciar"
  notify-send --app-name=Sorlen --urgency=critical --icon=com.sorlen "$title" "$1" && return
  "${menu_dialog[@]}" "$title" "$1" || true
}

# The small dialog where no notification service answers, followed by its title and its text; it
# ends when its button is pressed. The toolkit's own fonts draw accented letters only in a UTF-8
# locale with fontsets.
menu_dialog=(env LC_ALL=C.UTF-8 xmessage -center -xrm '*international: true' -buttons Cerrar:0 -title)

# menu_launch <run.sh>
menu_launch() {
  local run_sh=$1 checkout
  if [ -f "$run_sh" ]; then
    SORLEN_FROM_MENU=1 exec /bin/bash "$run_sh"
  fi
  checkout=$(dirname "$(dirname "$run_sh")")
  menu_start_notice "$(printf '%s\n' \
    "No se encontró Sorlen en $checkout: la carpeta se movió o se borró." \
    "Si la movió, ejecute una vez en una terminal: bash <carpeta nueva>/scripts/run.sh" \
    "Eso compila Sorlen en su nuevo lugar y actualiza esta entrada del menú.")"
  exit 1
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  menu_launch "$1"
fi
