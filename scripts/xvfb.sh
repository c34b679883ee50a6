# Sourced by the screenshot scripts: start_xvfb SIZE starts a private X server
# (Xvfb picks a free display and writes its number on the descriptor given),
# exports DISPLAY and adds the server to the caller's pids, which its clean-up
# ends.
start_xvfb() {
  local display_fd display_number
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -screen 0 "$1" -nolisten tcp 2>/dev/null &
  pids+=($!)
  read -r -t 10 display_number <&"$display_fd"
  export DISPLAY=":$display_number"
}
