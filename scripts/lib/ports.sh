# Loopback ports for the PostgreSQL servers the scripts start.
#   port_taken <port>           whether something answers on 127.0.0.1:<port>
#   free_port <low> <high> [first]
#                               the first port of the range that nothing answers on, counted
#                               (round the range) from <first>, a port number or "random", or
#                               from the low end
#   free_port_outside_ephemeral
#                               a free port outside the kernel's ephemeral range, at random
#   pg_start_hit_taken_port <log> <offset>
#                               whether a server start that wrote its log from byte <offset> on
#                               failed because its port was taken (it can be taken between the
#                               check and the start)

port_taken() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

free_port() {
  local low=$1 high=$2 first=${3:-$1} size start i port
  size=$(( high - low + 1 ))
  case $first in
    random) start=$(( (RANDOM * 32768 + RANDOM) % size )) ;;
    *) start=$(( ((first - low) % size + size) % size )) ;;
  esac
  for (( i = 0; i < size; i++ )); do
    port=$(( low + (start + i) % size ))
    port_taken "$port" || { echo "$port"; return 0; }
  done
  echo "No free port between $low and $high on 127.0.0.1." >&2
  return 1
}

pg_start_hit_taken_port() {
  tail -c +"$(( $2 + 1 ))" "$1" 2>/dev/null | grep 'could not bind\|Address already in use' >/dev/null
}

# A free port outside the kernel's ephemeral range, from which outgoing connections take their
# local ports: a server restarted on a port of that range can find it taken meanwhile. Taken from
# the wider of the stretches below (from 10000) and above the range, at a random place.
free_port_outside_ephemeral() {
  local low=32768 high=60999
  read -r low high </proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || true
  if (( low - 10000 >= 65535 - high )); then
    free_port 10000 $(( low - 1 )) random
  else
    free_port $(( high + 1 )) 65535 random
  fi
}
