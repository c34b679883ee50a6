# Sourced by scripts/windows-test.sh, in a subshell with the Wine environment
# set and the arguments LINUX_BUILD_DIR WINDOWS_BUILD_DIR: end to end under
# Wine, the Windows programs (the wizard driven through its windows by
# quillon_wizard_tests.exe) against the Linux simulated device and the
# libmodbus test server, each on a pseudo-terminal that a com<n> link of
# Wine's dosdevices names.

source scripts/lib/windows-checks.sh "$1" "$2" e2e

cli() { wine "$win_build/quillon-cli.exe" "$@"; }

echo "== A device that hangs up (runs on COM6 while the other cases go on)"
start_device 6 --expect "$work/sample.ktc" --hangup-after 3
hangup_device=$devsim_pid
(
  started=$SECONDS
  set +e
  wine "$win_build/quillon-cli.exe" -p6 "-f$work/sample.ktc" >"$work/hangup.out" 2>&1
  echo "$? $((SECONDS - started))" >"$work/hangup.result"
) &
hangup_loader=$!

echo "== Programming through COM5 (options with '/')"
start_device 5 --product 5 --expect "$work/sample.ktc"
set +e
cli /p5 "/f$work/sample.ktc" --closeafter=30 "--log=$work/dump.txt" >"$work/program.out" 2>&1
status=$?
set -e
summary=$(devsim_summary)
expect_eq "exit code of a successful run" 0 "$status"
if [[ "$summary" == *'"image_matched":true'* ]]; then pass "image matched"; else fail "image not matched: $summary"; fi
# What the device read back from its terminal: the line the DCB set.
line='"line":{"baud":9600,"data_bits":8,"stop_bits":2,"parity":"none"}'
if [[ "$summary" == *"$line"* ]]; then pass "line 9600 8N2"; else fail "line not 9600 8N2: $summary"; fi
grep -q "ComPortRxThread ending." "$work/dump.txt" && pass "debug dump written" || fail "no debug dump"

echo "== Settings in the registry"
settings=$(wine reg query 'HKCU\Software\Kestrana Corporation\quillon-cli\MainWindow' 2>/dev/null | tr -d '\r')
# The file given by a relative name is kept by its whole path.
firmware_path=$(winepath -w "$work/sample.ktc" 2>/dev/null | tr -d '\r')
for line in "LastComPort REG_DWORD 0x5" "PassthroughModbusAddress REG_DWORD 0x0" "FirmwareFilename REG_SZ $firmware_path"; do
  if echo "$settings" | tr -s ' \t' ' ' | grep -qF " $line"; then pass "$line"; else fail "missing: $line"; echo "$settings"; fi
done

echo "== The device by its name, the version, the progress without a console"
start_device 5 --product 5 --expect "$work/sample.ktc"
set +e
cli '--device=\\.\COM5' "-f$work/sample.ktc" --closeafter=30 "--result=$work/device.json" >"$work/device.out" 2>&1
status=$?
set -e
devsim_summary >/dev/null
expect_eq "exit code with --device=\\.\COM5" 0 "$status"
grep -q '"port":5,' "$work/device.json" && pass "\\.\COM5 is COM5" || fail "not COM5: $(cat "$work/device.json")"
grep -q '"sha256":"[0-9a-f]\{64\}"' "$work/device.json" && pass "result with SHA-256" || fail "no SHA-256"
expect_eq "--version" "quillon-cli $(source scripts/lib/version.sh; echo "$version")" "$(cli --version | tr -d '\r')"
# The run above wrote to a file: no escape code, the progress at each quarter.
if grep -q $'\033' "$work/program.out"; then fail "escape code written to a file"; else pass "no escape code in a file"; fi
grep -q '^50% (150/300 records)' "$work/program.out" && pass "progress at each quarter" || fail "no quarter lines"

echo "== The progress bar on a terminal of 40 and 200 columns (Wine's console on a Unix terminal)"
if command -v tmux >/dev/null; then
  for columns in 40 200; do
    start_device 5 --product 5 --expect "$work/sample.ktc" --pace
    socket="quillon-progress-$$"
    # A server of its own, so the program gets this environment; the pane
    # stays a while after the run for its last screen to be read.
    tmux -L "$socket" new-session -d -x "$columns" -y 50 -c "$PWD" \
      "wine $win_build/quillon-cli.exe -p5 -f$work/sample.ktc --closeafter=30; echo exit \$?; sleep 30"
    for ((wait = 0; wait < 60; wait++)); do
      tmux -L "$socket" capture-pane -p -S - | grep -q '^exit [0-9]' && break
      sleep 1
    done
    screen=$(tmux -L "$socket" capture-pane -p -S -)
    tmux -L "$socket" kill-server
    devsim_summary >/dev/null
    if [[ "$screen" == *"[K"* ]]; then fail "$columns columns: an escape code shows"; else pass "$columns columns: no escape code shows"; fi
    # A bar that wrapped would end its row early and leave the rest below.
    if echo "$screen" | grep -Eq '^\[#+\] +100%.* 0:00 left$'; then
      pass "$columns columns: the bar fits its row"
    else
      fail "$columns columns: no whole bar: $screen"
    fi
    echo "$screen" | grep -q '^exit 0$' && pass "$columns columns: programmed" || fail "$columns columns: $screen"
  done
else
  echo "  skipped: tmux is not installed"
fi

echo "== A device that ends with status 0x9A"
start_device 5 --product 5 --expect "$work/sample.ktc" --final-status 9A
set +e
cli -p5 "-f$work/sample.ktc" >"$work/status9a.out" 2>&1
status=$?
set -e
devsim_summary >/dev/null
expect_eq "exit code of a failed run" 127 "$status"

echo "== Ctrl+C stops a run cleanly"
start_device 8 --product 5 --expect "$work/sample.ktc" --power-on-delay 100000 --timeout 60
# Wine turns SIGINT into the console's Ctrl+C event.
wine "$win_build/quillon-cli.exe" -p8 "-f$work/sample.ktc" >"$work/interrupt.out" 2>&1 &
loader=$!
sleep 3
kill -INT "$loader"
set +e
wait "$loader"
status=$?
set -e
kill "$devsim_pid" 2>/dev/null || true
devsim_summary >/dev/null
expect_eq "exit code after Ctrl+C" 130 "$status"
grep -q "Programming cancelled" "$work/interrupt.out" && pass "cancel reported" || fail "no cancel line"

echo "== Modbus through COM7: the same answers as the Linux build"
exec {server_out}< <(exec "$linux_build/quillon-modbus-testserver")
server_pid=$!
read -r -t 10 server_port <&"$server_out"
ln -sfn "$server_port" "$dosdevices/com7"
modbus_case() {  # arguments of one request
  local linux windows
  linux=$(QUILLON_COM7="$server_port" "$linux_build/quillon-modbus" -p7 -a1 "$@" 2>&1; echo "exit $?")
  windows=$(wine "$win_build/quillon-modbus.exe" -p7 -a1 "$@" 2>&1 | tr -d '\r'; echo "exit ${PIPESTATUS[0]}")
  expect_eq "modbus $*" "$linux" "$windows"
}
modbus_case read-holding 0 5
modbus_case read-input-registers 0 3
modbus_case read-coils 0 8
modbus_case write-register 10 4321
modbus_case read-holding 10 1
modbus_case write-registers 20 7 8 9
modbus_case read-holding 20 3
modbus_case write-coils 3 1 0 1
modbus_case read-coils 3 3
modbus_case identify
modbus_case read-holding 300 1
kill "$server_pid" 2>/dev/null || true
wait "$server_pid" 2>/dev/null || true
rm -f "$dosdevices/com7"

echo "== Discovery by the registry walk"
# Wine's own enumeration tree has no ports; these stand for installed ones.
enum_key='HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\QUILLONTEST'
cat >"$work/ports.reg" <<REG
REGEDIT4

[$enum_key\\USBPORT\\0]
"Class"="Ports"
"PortName"="COM3"
"FriendlyName"="USB Serial Port (COM3)"

[$enum_key\\BTHPORT\\7&1]
"ClassGUID"="{4d36e978-e325-11ce-bfc1-08002be10318}"
"FriendlyName"="Standard Serial over Bluetooth link (COM10)"

[$enum_key\\BTHPORT\\7&1\\Device Parameters]
"PortName"="COM10"

[$enum_key\\PRINTER\\0]
"Class"="Ports"
"PortName"="LPT1"
"FriendlyName"="Printer Port (LPT1)"

[$enum_key\\DUPLICATE\\0]
"Class"="PORTS"
"PortName"="com3"
"FriendlyName"="Second COM3"

[$enum_key\\PLAIN\\0]
"Class"="Ports"
"PortName"="COM2"

[$enum_key\\KEYBOARD\\0]
"Class"="Keyboard"
"PortName"="COM9"
REG
wine reg import "$(winepath -w "$work/ports.reg" 2>/dev/null)" >/dev/null 2>&1
listing=$(cli --list-ports | tr -d '\r' | tr -s ' ')
wine reg delete "$enum_key" /f >/dev/null 2>&1 || true
expected=$(printf '%s\n' 'COM10 \\.\COM10 Standard Serial over Bluetooth link (COM10)' \
  'COM2 \\.\COM2 COM2')
# Of COM3 and com3 one is kept; which one is not fixed.
expect_eq "ports sorted as text, without friendly name the port name" "$expected" "$(echo "$listing" | head -2)"
case "$(echo "$listing" | sed -n 3p)" in
  'COM3 \\.\COM3 USB Serial Port (COM3)' | 'com3 \\.\COM3 Second COM3') pass "COM3 once" ;;
  *) fail "COM3 expected once as the third line: $listing" ;;
esac
expect_eq "printer ports and other classes left out" 3 "$(echo "$listing" | wc -l)"

echo "== The wizard (quillon.exe), driven through its windows"
# No X server is needed: Wine's null display driver still makes and runs every
# window, message box and message loop.
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
wizard_tests() {  # gtest filter; the environment names the device, if any
  local status=0
  wine "$win_build/quillon_wizard_tests.exe" --gtest_brief=1 "--gtest_filter=$1" >"$work/wizard.out" 2>&1 || status=$?
  tr -d '\r' <"$work/wizard.out" | grep -v '^Running main()' || true
  if [ "$status" -eq 0 ]; then pass "wizard: $1"; else fail "wizard: $1"; fi
}
wizard_tests 'WizardPagesTest.*'
sample_win=$(winepath -w "$work/sample.ktc" 2>/dev/null)
# One device per run: test name, COM number, then the device's options.
wizard_run() {
  local name=$1 com=$2
  shift 2
  start_device "$com" --product 5 --expect "$work/sample.ktc" "$@"
  QUILLON_TEST_PORT=$com QUILLON_TEST_SAMPLE=$sample_win WINEDEBUG=-all wizard_tests "WizardRunTest.$name"
  wizard_device=$(devsim_summary)
}
wizard_run SuccessfulUpdate 11
if [[ "$wizard_device" == *'"image_matched":true'* ]]; then pass "wizard: image matched"; else fail "wizard: image not matched: $wizard_device"; fi
wizard_run DeviceReportsFailure 12 --final-status 9A
# The -v verdict beside the log, at 96 and at 192 dpi (Wine reads LogPixels
# when a process starts).
for dpi in 96 192; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  QUILLON_TEST_DPI=$dpi wizard_run VerboseFailureShowsThePictureBesideTheLog 15 --final-status 9A
done
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
# Slow answers keep the transfer going while the question is asked twice.
wizard_run CancelDuringTheTransferAsksFirst 13 --response-delay 60
wizard_run CloseAfterEndsTheWizardWithTheOutcome 14
if [[ "$wizard_device" == *'"image_matched":true'* ]]; then pass "wizard --closeafter: image matched"; else fail "wizard --closeafter: image not matched: $wizard_device"; fi
rm -f "$dosdevices"/com1[1-5]
# Nothing behind COM15: the reason line names the port while the search goes on.
rm -f "$dosdevices/com15"
QUILLON_TEST_PORT=15 QUILLON_TEST_SAMPLE=$sample_win WINEDEBUG=-all \
  wizard_tests "WizardRunTest.APortThatWillNotOpenIsNamedWhileConnecting"

echo "== Programming through ser2net: rfc2217:// on COM9, named in the Ports key"
if [ -x /usr/sbin/ser2net ]; then
  # A device behind the server's port (the same link each time).
  start_net_device() { start_device_at "$work/net-device" --product 5 --expect "$work/sample.ktc"; }
  start_net_device
  tcp_port=$(free_port)
  tls_port=$(free_port)
  certs="$work/certs"
  bash scripts/lib/test-certs.sh "$certs"
  # ser2net starts the line at 115200 8N1: the loader's 9600 8N2 must come from
  # RFC 2217. The same device is also behind a TLS port.
  cat >"$work/ser2net.yaml" <<YAML
connection: &loader
  accepter: telnet(rfc2217),tcp,127.0.0.1,$tcp_port
  connector: serialdev,$work/net-device,115200n81,local
connection: &loader-tls
  accepter: telnet(rfc2217),ssl(key=$PWD/$certs/server.key,cert=$PWD/$certs/server.pem),tcp,127.0.0.1,$tls_port
  connector: serialdev,$work/net-device,115200n81,local
YAML
  /usr/sbin/ser2net -n -u -c "$work/ser2net.yaml" >"$work/ser2net.log" 2>&1 &
  ser2net_pid=$!
  wait_listening "$tcp_port" || true
  wait_listening "$tls_port" || true
  ports_key='HKCU\Software\Kestrana Corporation\quillon-cli\Ports'
  wine reg add "$ports_key" /v COM9 /d "rfc2217://127.0.0.1:$tcp_port Line 9" /f >/dev/null 2>&1
  set +e
  cli -p9 "-f$work/sample.ktc" >"$work/network.out" 2>&1
  status=$?
  set -e
  listing=$(cli --list-ports | tr -d '\r' | tr -s ' ')
  wine reg delete "$ports_key" /f >/dev/null 2>&1 || true
  summary=$(stopped_devsim_summary)
  expect_eq "exit code through ser2net" 0 "$status"
  if [[ "$summary" == *'"image_matched":true'* ]]; then pass "image matched through ser2net"; else fail "image not matched through ser2net: $summary"; fi
  net_line='"line":{"baud":9600,"data_bits":8,"stop_bits":2,"parity":"none"}'
  if [[ "$summary" == *"$net_line"* ]]; then pass "line 9600 8N2 set through RFC 2217"; else fail "line not 9600 8N2 through ser2net: $summary"; fi
  expect_eq "the Ports key's port listed by its name" "COM9 rfc2217://127.0.0.1:$tcp_port Line 9 (rfc2217://127.0.0.1:$tcp_port)" \
    "$(echo "$listing" | grep '^COM9 ' || true)"

  echo "== The wizard through the same server, COM9 in its own Ports key"
  # The wizard's update through the port at the URL.
  wizard_through() {  # what, URL
    start_net_device
    QUILLON_TEST_PORT=9 QUILLON_TEST_URL="$2" QUILLON_TEST_SAMPLE=$sample_win wizard_tests "WizardRunTest.SuccessfulUpdate"
    summary=$(stopped_devsim_summary)
    if [[ "$summary" == *'"image_matched":true'* ]]; then pass "wizard through $1: image matched"; else fail "wizard through $1: image not matched: $summary"; fi
  }
  wizard_through ser2net "rfc2217://127.0.0.1:$tcp_port"

  echo "== Programming through ser2net inside TLS: rfc2217+tls:// with ca= (Schannel)"
  tls_url="rfc2217+tls://127.0.0.1:$tls_port"
  ca_win=$(winepath -w "$certs/ca.pem" 2>/dev/null)
  start_net_device
  set +e
  QUILLON_COM9="$tls_url?ca=$ca_win" cli -p9 "-f$work/sample.ktc" >"$work/tls.out" 2>&1
  status=$?
  set -e
  summary=$(stopped_devsim_summary)
  expect_eq "exit code through TLS" 0 "$status"
  if [[ "$summary" == *'"image_matched":true'* ]]; then pass "image matched through TLS"; else fail "image not matched through TLS: $summary"; fi
  if [[ "$summary" == *"$net_line"* ]]; then pass "line 9600 8N2 set through RFC 2217 inside TLS"; else fail "line not 9600 8N2 through TLS: $summary"; fi

  echo "== The wizard through the same TLS port, named in its Ports key"
  wizard_through TLS "$tls_url?ca=$ca_win"

  echo "== A TLS port whose server the CA file does not vouch for"
  start_net_device
  # The run goes on looking for the device, as behind any port that will not
  # open, until Ctrl+C.
  QUILLON_COM9="$tls_url?ca=$(winepath -w "$certs/rogue-ca.pem" 2>/dev/null)" \
    wine "$win_build/quillon-cli.exe" -p9 "-f$work/sample.ktc" >"$work/tls-refused.out" 2>&1 &
  loader=$!
  wait_for_text "$work/tls-refused.out" "Please turn on" || true
  kill -INT "$loader"
  set +e
  wait "$loader"
  status=$?
  set -e
  summary=$(stopped_devsim_summary)
  said=$(tr -d '\r' <"$work/tls-refused.out")
  expect_eq "exit code after Ctrl+C at a refused TLS port" 130 "$status"
  if [[ "$said" == *"$tls_url): the server's certificate was not issued by a trusted authority"* &&
    "$said" != *"rogue-ca"* ]]; then
    pass "names the URL without its query and the reason"
  else
    fail "no URL or reason, or the query shown: $said"
  fi
  [[ "$summary" != *'"image_matched":true'* ]] && pass "nothing programmed" || fail "programmed through a refused port"

  echo "== The TLS port's server stopped mid-transfer"
  start_device_at "$work/net-device" --product 5 --expect "$work/sample.ktc" --pace --timeout 60
  started=$SECONDS
  QUILLON_TEST_DEADLINES_MS=1500,3000 QUILLON_COM9="$tls_url?ca=$ca_win" \
    wine "$win_build/quillon-cli.exe" -p9 "-f$work/sample.ktc" >"$work/tls-stopped.out" 2>&1 &
  loader=$!
  wait_for_text "$work/tls-stopped.out" "This will take approximately" || true
  kill "$ser2net_pid" 2>/dev/null || true
  wait "$ser2net_pid" 2>/dev/null || true
  set +e
  wait "$loader"
  status=$?
  set -e
  elapsed=$((SECONDS - started))
  stopped_devsim_summary >/dev/null
  expect_eq "exit code after the server stopped" 127 "$status"
  grep -q "receive timeout" "$work/tls-stopped.out" && pass "a device that stopped answering" ||
    fail "no receive time-out: $(tail -3 "$work/tls-stopped.out")"
  # The shortened response deadline is 1.5 s; nothing waits much longer.
  [ "$elapsed" -le 40 ] && pass "ended after ${elapsed} s" || fail "took ${elapsed} s"
else
  echo "  skipped: ser2net is not installed"
fi

echo "== The device that hung up"
wait "$hangup_loader" || true
read -r status elapsed <"$work/hangup.result"
kill "$hangup_device" 2>/dev/null || true
wait "$hangup_device" 2>/dev/null || true
expect_eq "exit code after a hang-up" 127 "$status"
grep -q "receive timeout" "$work/hangup.out" && pass "receive time-out reported" || fail "no receive time-out: $(tail -3 "$work/hangup.out")"
grep -q "^\* Warning: the port hung up: device unplugged or server closed the connection" "$work/hangup.out" &&
  pass "hang-up named when seen" || fail "hang-up not named: $(tail -5 "$work/hangup.out")"
# The run's receive deadline is 54 s; it must end within it (and some start-up).
[ "$elapsed" -le 90 ] && pass "ended after ${elapsed} s" || fail "took ${elapsed} s"

if [ "$failures" -ne 0 ]; then
  echo "windows-e2e: $failures check(s) failed (outputs in $work)"
  exit 1
fi
echo "windows-e2e: all checks passed"
