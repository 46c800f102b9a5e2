# Section `database` of the program's config.yaml, as written by config_write_local.
#   config_db_get <config> <key>           the value in the file (quotes removed)
#   config_db_setting <config> <key>       the value the program uses: the environment
#                                          variable SORLEN_DATABASE.<KEY> overrides the file's
#   config_db_set_port <config> <port>     rewrites `port` of section database in place
#   config_write_local <config> <port> <password>
#                                          a new owner-only configuration for the private cluster

config_db_get() {
  awk -v key="$2" '
    /^[^[:space:]#]/ { section = $1 }
    section == "database:" && $1 == key ":" {
      sub(/^[^:]*:[[:space:]]*/, ""); sub(/[[:space:]]+#.*$/, ""); gsub(/^["'\'']|["'\'']$/, "")
      print; exit
    }' "$1"
}

config_db_setting() {
  printenv "SORLEN_DATABASE.${2^^}" || config_db_get "$1" "$2"
}

# Both writers fill a new file beside the config (mktemp makes it owner-only) and move it over
# the old one, so the config is never half-written nor readable by others.
config_db_set_port() {
  local config=$1 port=$2 tmp
  tmp=$(mktemp "$config.XXXXXX") || return 1
  awk -v port="$port" '
    /^[^[:space:]#]/ { section = $1 }
    section == "database:" && $1 == "port:" { sub(/port:.*/, "port: " port) }
    { print }' "$config" > "$tmp" && mv "$tmp" "$config" || { rm -f "$tmp"; return 1; }
}

config_write_local() {
  local config=$1 port=$2 password=$3 tmp
  mkdir -p "$(dirname "$config")" || return 1
  tmp=$(mktemp "$config.XXXXXX") || return 1
  cat > "$tmp" <<YAML && mv "$tmp" "$config" || { rm -f "$tmp"; return 1; }
database:
  host: 127.0.0.1
  port: $port
  user: sorlen
  password: "$password"
  name: sorlen
  sslmode: disable
  timezone: America/Guayaquil
storage:
  attachment_path: attachments
email:
  api_key: ""
  from: ""
app:
  name: Sorlen
  environment: development
  version: 1.0.0
YAML
}
