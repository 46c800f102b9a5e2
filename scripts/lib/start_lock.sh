# One start at a time per user, and one program per per-user folder. A start of run.sh (from a
# terminal or from the menu) holds start.lock in the per-user folder from the database set-up
# through the build until it becomes the program, so another start waits for it instead of
# building in the same tree or setting up the same database. The start records its own process,
# which becomes the program, in sorlen.pid there: a start that finds that program running (a
# double click on the menu entry, say) opens no second one.

# start_lock_take <app-dir> <command...>: waits for the lock, after running the command once
# when another start holds it (start_lock_waited=1 then). The lock stays held, through the
# descriptor in $start_lock_fd, until start_lock_release; a folder where no lock file can be
# made leaves the start unlocked.
start_lock_take() {
  local lock=$1/start.lock
  shift
  start_lock_waited=0
  mkdir -p -m 0700 "$(dirname "$lock")" 2>/dev/null
  (: >>"$lock") 2>/dev/null || return 0
  exec {start_lock_fd}>>"$lock"
  flock -n "$start_lock_fd" && return 0
  start_lock_waited=1
  "$@"
  flock "$start_lock_fd"
}

# start_lock_release: before the program takes the start's place, which must not keep the lock.
start_lock_release() {
  [ -z "${start_lock_fd:-}" ] || exec {start_lock_fd}>&-
}

# start_program_mark <app-dir>: this process becomes the program, in that folder. A folder
# where the mark cannot be written leaves only the double-click guard undone.
start_program_mark() {
  { echo "$BASHPID" >"$1/sorlen.pid"; } 2>/dev/null || true
}

# start_program_running <app-dir>: prints the process of the program that a start opened from
# that folder, while it runs. Its working folder tells it apart from a later process that was
# given the same number.
start_program_running() {
  local pid
  pid=$(cat "$1/sorlen.pid" 2>/dev/null) || return 1
  [[ $pid =~ ^[0-9]+$ ]] && [ "/proc/$pid/cwd" -ef "$1" ] || return 1
  echo "$pid"
}
