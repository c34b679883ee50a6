# Sourced by the Windows tests under Wine (scripts/windows-e2e.sh,
# scripts/windows-msi-test.sh) with their arguments LINUX_BUILD_DIR
# WINDOWS_BUILD_DIR and the name of their work folder: the work folder (fresh,
# with the sample firmware), the checks' reporting and the simulated device on
# a com<n> link of Wine's dosdevices.
linux_build=$1
win_build=$2
work="$win_build/$3"
dosdevices="$WINEPREFIX/dosdevices"
rm -rf "$work"
mkdir -p "$work"
cp "$linux_build/sample.ktc" "$work/sample.ktc"
failures=0

pass() { echo "  ok: $*"; }
fail() {
  echo "  FAILED: $*"
  failures=$((failures + 1))
}
expect_eq() {  # what, expected, actual
  if [ "$2" = "$3" ]; then pass "$1"; else fail "$1 (expected '$2', got '$3')"; fi
}

# Starts the simulated device with a com<n> link; sets device_pid and device_out.
start_device() {  # com number, devsim options...
  local com=$1
  shift
  exec {device_out}< <(exec "$linux_build/quillon-devsim" --link "$dosdevices/com$com" "$@")
  device_pid=$!
  local port
  read -r -t 10 port <&"$device_out"
}
# The device's JSON summary line, once it has ended (or been stopped).
device_summary() {
  local summary=""
  read -r -t "${1:-10}" summary <&"$device_out" || { kill "$device_pid" 2>/dev/null || true; read -r -t 5 summary <&"$device_out" || true; }
  wait "$device_pid" 2>/dev/null || true
  echo "$summary"
}
# The same for a device started on its own descriptor.
device_summary_of() {  # pid, output descriptor
  local summary=""
  kill "$1" 2>/dev/null || true
  read -r -t 5 summary <&"$2" || true
  wait "$1" 2>/dev/null || true
  echo "$summary"
}
