#!/usr/bin/env bash
# Checks that a screen reader reads the wizard's texts with their words.
# It reads the wizard over AT-SPI, as a screen reader meets it, on a private X
# server and session bus: the file page's header, the update page's heading
# and status through a run into the simulated device, and a failed run's
# reason (its port held by another program). Prints what was read, takes a
# picture of the failed page and fails when a text was not read with its words.
#   bash scripts/atspi-check.sh [failed.png]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/images/wizard-failed-reason.png}"

source scripts/lib/linux-build.sh
source scripts/lib/devsim.sh

bash scripts/deps.sh
bash scripts/deps.sh atspi
release_build quillon quillon-cli quillon-devsim sample_firmware

source scripts/lib/private-x.sh

# A session bus of our own; the accessibility bus is started from it on demand.
{ read -r DBUS_SESSION_BUS_ADDRESS; read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
pids+=("$bus_pid")
export DBUS_SESSION_BUS_ADDRESS
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME="$work/config"

failures=0
# expect LOG TEXT: the reader's log holds TEXT.
expect() {
  if grep -qF -- "$2" "$1"; then echo "  read: $2"; else echo "  NOT READ: $2" >&2; failures=$((failures + 1)); fi
}
# listen NAME UNTIL: a reader listens, before the wizard starts, until a text
# on show holds UNTIL; heard NAME waits for it and prints what it read.
listen() {
  /usr/bin/python3 scripts/lib/atspi-read.py "$2" 60 > "$work/$1.log" 2>/dev/null &
  reader=$!
  sleep 2  # the reader is registered for the name changes
}
heard() {
  wait "$reader" || true
  sed 's/^/    /' "$work/$1.log"
}

echo "File page (quillon -p5 build/sample.ktc):"
listen file "Quillon demo firmware"
./build/quillon -p5 build/sample.ktc &
wizard=$!; pids+=("$wizard")
heard file
expect "$work/file.log" "shown: label: Quillon demo firmware for Arvena MPPT"
kill "$wizard"; wait "$wizard" 2>/dev/null || true

echo "Update page, programming the simulated device (quillon -p5 -fbuild/sample.ktc):"
start_devsim build --product 5 --expect build/sample.ktc --pace
pids+=("$devsim_pid")
listen success "Important: Remember"
QUILLON_COM5="$devsim_port" ./build/quillon -p5 -fbuild/sample.ktc &
wizard=$!; pids+=("$wizard")
heard success
expect "$work/success.log" "changed: label: This will take approximately"
expect "$work/success.log" "changed: label: Arvena MPPT (COM5) updated successfully"
expect "$work/success.log" "changed: label: Important: Remember to turn product off and then back on to resume normal operation."
kill "$wizard"; wait "$wizard" 2>/dev/null || true

echo "Update page, the port held by another program (quillon -p5 -fbuild/sample.ktc -r):"
exec {pty_out}< <(exec /usr/bin/python3 -c '
import os, pty, time
master, slave = pty.openpty()
print(os.ttyname(slave), flush=True)
time.sleep(600)')
pids+=($!)
read -r -t 10 held <&"$pty_out"
QUILLON_COM5="$held" ./build/quillon-cli -p5 -fbuild/sample.ktc --closeafter=120 >/dev/null 2>&1 &
pids+=($!)
sleep 1  # the console has the port
listen failed "Please turn off product"
QUILLON_COM5="$held" ./build/quillon -p5 -fbuild/sample.ktc -r &
wizard=$!; pids+=("$wizard")
heard failed
expect "$work/failed.log" "shown: label: Arvena MPPT (COM5) update failed!"
expect "$work/failed.log" "shown: label: Please turn off product, check cable connections, and try again."
expect "$work/failed.log" "changed: label: * Error: COM5 ($held): Device or resource busy (the port is in use by another program)"
expect "$work/failed.log" "shown: label: * Error: COM5 ($held): Device or resource busy (the port is in use by another program)"

picture_of_wizard "$out"

[ "$failures" -eq 0 ] || { echo "$failures text(s) not read with their words" >&2; exit 1; }
echo "Every text was read with its words."
