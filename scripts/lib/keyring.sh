# A private Secret Service for the credential-store tests. Source this file, then:
#   keyring_session_prepare  exports SORLEN_KEYRING_DIR with a throwaway "home" and "runtime"
#                            folder (mode 0700) for HOME and XDG_RUNTIME_DIR of the session
#   keyring_session_stop     stops the gnome-keyring-daemon processes of that session by pid
#                            (they can outlive their session bus), then removes the folder
# Inside `dbus-run-session`, `printf pw | gnome-keyring-daemon --unlock --components=secrets`
# then starts an unlocked keyring.

keyring_session_prepare() {
  SORLEN_KEYRING_DIR=$(mktemp -d /tmp/sorlen-keyring.XXXXXX)
  mkdir -m 0700 "$SORLEN_KEYRING_DIR/home" "$SORLEN_KEYRING_DIR/runtime"
  export SORLEN_KEYRING_DIR
}

keyring_session_stop() {
  local dir=${SORLEN_KEYRING_DIR:-} environ pid
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  # Ours are the keyring daemons whose runtime folder is this session's: nobody else's is touched.
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = gnome-keyring-d ] || continue
    if tr '\0' '\n' 2>/dev/null < "$environ" | grep -qxF "XDG_RUNTIME_DIR=$dir/runtime"; then
      kill "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$dir"
  unset SORLEN_KEYRING_DIR
}
