# System set-up that needs root: run directly as root, through sudo otherwise; a user who has
# neither is told the exact commands to have run as root.

# as_root_or_hint <command>...: each argument is one simple command line (no quotes of its own
# but double ones, no redirection), run in order as root; when that is not possible, prints them
# in a sudo form and a su form and fails.
as_root_or_hint() {
  local cmd sudo_form="" su_form="" all
  for cmd in "$@"; do
    sudo_form+="${sudo_form:+ && }sudo $cmd"
    su_form+="${su_form:+ && }$cmd"
  done
  all="export DEBIAN_FRONTEND=noninteractive && $su_form"
  if [ "$(id -u)" = 0 ]; then
    sh -c "$all"
    return
  fi
  if command -v sudo >/dev/null 2>&1 && sudo sh -c "$all"; then
    return 0
  fi
  cat >&2 <<MSG
This step needs root rights, which this user ($(id -un)) cannot get here. Have these commands
run as root, then start this script again:
  $sudo_form
or, where sudo is not set up (su asks for root's password):
  su -c '$su_form'
MSG
  return 1
}

# Installs the Debian packages listed in scripts/packages.txt that are missing.
ensure_packages() {
  local list=$1 missing=() pkg
  for pkg in $(grep -v '^#' "$list"); do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Missing Debian packages: ${missing[*]}"
  as_root_or_hint "apt-get update -q" "apt-get install -y -q --no-install-recommends ${missing[*]}"
}

# Generates a locale (for example es_EC.UTF-8) when the system does not have it yet; Debian's
# /etc/locale.gen lists every locale, commented out until chosen.
ensure_locale() {
  local name=$1 short
  short=$(printf '%s' "$name" | sed 's/UTF-8/utf8/')
  locale -a 2>/dev/null | grep -qx "$short" && return 0
  echo "Missing locale: $name"
  as_root_or_hint "sed -i \"s/^# *\\($name UTF-8\\)/\\1/\" /etc/locale.gen" "locale-gen" || return 1
  locale -a 2>/dev/null | grep -qx "$short" && return 0
  echo "The locale $name is still missing: /etc/locale.gen has no line \"# $name UTF-8\"." >&2
  return 1
}
