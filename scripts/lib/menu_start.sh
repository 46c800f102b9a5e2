# The start from the desktop menu's entry (run.sh with SORLEN_FROM_MENU=1). No terminal reads
# what it says, so its own lines go to logs/menu-start.log in the per-user folder for whoever
# looks into a failure, and the person is told in Spanish. The program starts even when a step
# failed, since its start-up dialog says what to do; it learns from the environment which
# run.sh started it (SORLEN_SETUP_SCRIPT) and whether config.yaml was found lost beside the
# private database (SORLEN_CONFIG_LOST=1). When there is no program to start, a desktop
# notification says so, or a dialog where no notification service answers, naming that log.
# One start runs at a time (scripts/lib/start_lock.sh): a start that builds says so at once, a
# start that waits for another says so too, and a start that finds the program already open
# opens no second one.
#   menu_start <app-dir> <program> <build command...>   starts the program, or exits: 0 when
#                                                        the program is already open, else 1
source "$(dirname "${BASH_SOURCE[0]}")/local_db.sh"
source "$(dirname "${BASH_SOURCE[0]}")/menu_launch.sh"
source "$(dirname "${BASH_SOURCE[0]}")/start_lock.sh"

menu_start() {
  local app_dir=$1 program=$2 config log setup_done=0 built=0
  shift 2
  config=$app_dir/config.yaml
  log=$app_dir/logs/menu-start.log
  mkdir -p -m 0700 "$app_dir/logs"
  : >>"$log"
  chmod 0600 "$log"
  start_lock_take "$app_dir" menu_start_tell "Sorlen ya se está abriendo. Se abrirá una sola vez, en cuanto termine." \
    >>"$log" 2>&1
  if menu_start_already_open "$app_dir" "$log"; then
    exit 0
  fi
  {
    echo "== $(date '+%Y-%m-%d %H:%M:%S') started from the menu"
    if local_db_setup "$config"; then
      setup_done=1
    elif local_db_config_lost "$config"; then
      export SORLEN_CONFIG_LOST=1
    fi
    # The build does not depend on the database: a program built now can still say what to do.
    if build_announce=menu_start_building "$@"; then built=1; fi
    if [ ! -x "$program" ]; then
      echo "There is no program to start at $program."
    elif [ $setup_done = 1 ]; then
      database_answers "$config" || true
    fi
  } >>"$log" 2>&1
  menu_start_told
  if [ ! -x "$program" ]; then
    start_lock_release
    menu_start_notice "$(menu_start_no_program_text "$log" "$program" "$built")" 2>>"$log"
    exit 1
  fi
  export SORLEN_SETUP_SCRIPT="$SORLEN_ROOT/scripts/run.sh"
  cd "$app_dir"
  start_program_mark "$app_dir"
  start_lock_release
  exec "$program"
}

# menu_start_already_open <app-dir> <log>: whether a start opened the program from that folder
# and it still runs. A start that waited for that one was told already that it opens; any other
# is told now.
menu_start_already_open() {
  local pid
  pid=$(start_program_running "$1") || return 1
  echo "== $(date '+%Y-%m-%d %H:%M:%S') started from the menu; Sorlen is already open (process $pid)," \
    "so no second one was opened." >>"$2"
  start_lock_release
  [ "$start_lock_waited" = 1 ] || menu_start_tell "Sorlen ya está abierto: búsquelo entre sus ventanas."
}

# menu_start_building: said when the build has work to do, which takes a while.
menu_start_building() {
  echo "Building Sorlen."
  menu_start_tell "Sorlen se está actualizando… Se abrirá en cuanto termine; puede tardar unos minutos."
}

# menu_start_tell <text>: a passing notification; where no notification service answers, a
# dialog beside the start, which menu_start_told closes. Neither holds the start's lock.
menu_start_tell() {
  notify-send --app-name=Sorlen --icon=com.sorlen Sorlen "$1" && return
  (start_lock_release; exec "${menu_dialog[@]}" Sorlen "$1") &
  menu_start_dialogs+=("$!")
}

# menu_start_told: closes the dialogs of menu_start_tell once the start has come to its end.
menu_start_told() {
  [ "${#menu_start_dialogs[@]}" = 0 ] || kill "${menu_start_dialogs[@]}" 2>/dev/null || true
  menu_start_dialogs=()
}
menu_start_dialogs=()

# menu_start_no_program_text <log> <program> <built: 0 or 1>
menu_start_no_program_text() {
  local log=$1 program=$2 built=$3
  if [ "$built" = 1 ]; then
    echo "No se encontró el programa de Sorlen en $program."
  else
    echo "No se pudo compilar Sorlen, y no hay un programa que abrir."
  fi
  echo "El detalle está en $log."
  echo "Para ver qué falta, ejecute en una terminal: bash $(printf %q "$SORLEN_ROOT/scripts/run.sh")"
}
