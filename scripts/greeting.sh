# Sourced by the scripts that need to know whether an MPD server listens on a loopback port.

# True once the server on the port sends its greeting within the seconds given (default 2).
mpd_greets() {
  local line=""
  if ! exec 3<>"/dev/tcp/127.0.0.1/$1"; then
    return 1
  fi 2>/dev/null
  read -r -t "${2:-2}" line <&3 || true
  exec 3<&- 3>&-
  [ "${line#OK MPD }" != "$line" ]
}
