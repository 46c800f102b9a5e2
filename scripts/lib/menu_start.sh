# The start from the desktop menu's entry (run.sh with SORLEN_FROM_MENU=1). No terminal reads
# what it says, so its own lines go to logs/menu-start.log in the per-user folder for whoever
# looks into a failure, and the person is told in Spanish. The program starts even when a step
# failed, since its start-up dialog says what to do; it learns from the environment which
# run.sh started it (SORLEN_SETUP_SCRIPT) and whether config.yaml was found lost beside the
# private database (SORLEN_CONFIG_LOST=1). When there is no program to start, a desktop
# notification says so, or a dialog where no notification service answers, naming that log.
#   menu_start <app-dir> <program> <build command...>   starts the program, or exits with 1
source "$(dirname "${BASH_SOURCE[0]}")/local_db.sh"
source "$(dirname "${BASH_SOURCE[0]}")/menu_launch.sh"

menu_start() {
  local app_dir=$1 program=$2 config log setup_done=0 built=0
  shift 2
  config=$app_dir/config.yaml
  log=$app_dir/logs/menu-start.log
  mkdir -p -m 0700 "$app_dir/logs"
  {
    echo "== $(date '+%Y-%m-%d %H:%M:%S') started from the menu"
    if local_db_setup "$config"; then
      setup_done=1
    elif local_db_config_lost "$config"; then
      export SORLEN_CONFIG_LOST=1
    fi
    # The build does not depend on the database: a program built now can still say what to do.
    if "$@"; then built=1; fi
    if [ ! -x "$program" ]; then
      echo "There is no program to start at $program."
    elif [ $setup_done = 1 ]; then
      database_answers "$config" || true
    fi
  } >>"$log" 2>&1
  chmod 0600 "$log"
  if [ ! -x "$program" ]; then
    menu_start_notice "$(menu_start_no_program_text "$log" "$program" "$built")" 2>>"$log"
    exit 1
  fi
  export SORLEN_SETUP_SCRIPT="$SORLEN_ROOT/scripts/run.sh"
  cd "$app_dir"
  exec "$program"
}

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
