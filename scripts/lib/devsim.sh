# Sourced by the scripts that program the simulated device.

# start_devsim BUILD_DIR [OPTION...]: starts BUILD_DIR/quillon-devsim with the
# options and reads the port it prints first. Sets devsim_pid, devsim_port and
# devsim_out, the descriptor its JSON summary comes on when it ends (still
# readable after it has exited).
start_devsim() {
  local build=$1
  shift
  exec {devsim_out}< <(exec "$build/quillon-devsim" "$@")
  devsim_pid=$!
  read -r -t 10 devsim_port <&"$devsim_out"
}

# devsim_summary [SECONDS]: the device's summary line once it has ended by
# itself (within 10 s unless told); stopped when it has not.
devsim_summary() {
  local summary=""
  read -r -t "${1:-10}" summary <&"$devsim_out" || { kill "$devsim_pid" 2>/dev/null || true; read -r -t 5 summary <&"$devsim_out" || true; }
  wait "$devsim_pid" 2>/dev/null || true
  echo "$summary"
}

# stopped_devsim_summary: the same, the device stopped at once.
stopped_devsim_summary() {
  local summary=""
  kill "$devsim_pid" 2>/dev/null || true
  read -r -t 5 summary <&"$devsim_out" || true
  wait "$devsim_pid" 2>/dev/null || true
  echo "$summary"
}
