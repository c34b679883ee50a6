# Sourced by the Windows tests under Wine (scripts/lib/windows-e2e.sh,
# scripts/lib/windows-msi-test.sh) with their arguments LINUX_BUILD_DIR
# WINDOWS_BUILD_DIR and the name of their work folder: the work folder (fresh,
# with the sample firmware), the checks' reporting and the simulated device on
# a com<n> link of Wine's dosdevices.
source scripts/lib/devsim.sh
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

# A TCP port on 127.0.0.1 that no one listens on now.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
# Until something listens on 127.0.0.1:PORT (10 s at most).
wait_listening() {  # port
  local listening
  listening=$(printf '0100007F:%04X' "$1")
  for _ in $(seq 100); do
    awk '{print $2, $4}' /proc/net/tcp | grep -q "^$listening 0A$" && return 0
    sleep 0.1
  done
  return 1
}
# Until FILE holds TEXT (30 s at most).
wait_for_text() {  # file, text
  for _ in $(seq 300); do
    grep -qsF "$2" "$1" && return 0
    sleep 0.1
  done
  return 1
}

# Starts the simulated device with its pseudo-terminal linked at the path
# given (see start_devsim).
start_device_at() {  # link, devsim options...
  local link=$1
  shift
  start_devsim "$linux_build" --link "$link" "$@"
}
# The same with a com<n> link of Wine's dosdevices.
start_device() {  # com number, devsim options...
  local com=$1
  shift
  start_device_at "$dosdevices/com$com" "$@"
}
