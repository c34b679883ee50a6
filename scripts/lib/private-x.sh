# Sourced by the scripts that show the wizard: a scratch folder ($work), a
# private X server (DISPLAY), and the processes to end on exit ($pids, last
# started first, so the wizards go before their X server).
work="$(mktemp -d)"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number on the descriptor given.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x960x24 -nolisten tcp 2>/dev/null &
pids+=($!)
read -r -t 10 display_number <&"$display_fd"
export DISPLAY=":$display_number"

# picture_of_wizard FILE: the wizard's window, as it is on the screen, as a PNG.
picture_of_wizard() {
  local window
  window=$(xwininfo -root -children | awk '/\("quillon" "quillon"\)/ {print $1}' | tail -1)
  mkdir -p "$(dirname "$1")"
  import -window "$window" "$1"
  echo "Wrote $1"
}
