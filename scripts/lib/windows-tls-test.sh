# Sourced by scripts/windows-test.sh, in a subshell with the Wine environment
# set and the arguments LINUX_BUILD_DIR WINDOWS_BUILD_DIR: the Windows TLS
# connection (Schannel under Wine) against the real ser2net's ssl accepters,
# with throw-away certificates: the unit tests of TlsConnectionTest, which
# are skipped in the plain unit test run for want of these servers.

source scripts/lib/windows-checks.sh "$1" "$2" tls

echo "== TLS through ser2net (Schannel under Wine)"
if [ ! -x /usr/sbin/ser2net ]; then
  echo "  skipped: ser2net is not installed"
  return 0
fi
certs="$PWD/$work/certs"
bash scripts/lib/test-certs.sh "$certs"
# ser2net's clientauth takes a client whose certificate chains to a CA in
# <authdir>/<the certificate's common name>/allowed_certs.
authdir="$PWD/$work/auth"
allowed="$authdir/quillon-test-client/allowed_certs"
mkdir -p "$allowed"
cp "$certs/ca.pem" "$allowed/"
openssl rehash "$allowed"

ssl() {  # certificate name, more options
  echo "ssl(key=$certs/$1.key,cert=$certs/$1.pem${2:-})"
}
declare -A accepters=(
  [echo]="$(ssl server),tcp"
  [expired]="$(ssl expired),tcp"
  [other]="$(ssl other),tcp"
  [rogue]="$(ssl rogue),tcp"
  [auth]="$(ssl server ,clientauth),tcp"
  [telnet]="telnet(rfc2217),tcp"
  [silent]="tcp"
)
ports=""
: >"$work/ser2net.yaml"
for name in "${!accepters[@]}"; do
  port=$(free_port)
  ports+="$name=$port "
  # The echo answers what it is sent; the silent one takes it and says nothing.
  connector=echo
  [ "$name" = silent ] && connector="file(outfile=/dev/null)"
  cat >>"$work/ser2net.yaml" <<YAML
connection: &$name
  accepter: ${accepters[$name]},127.0.0.1,$port
  connector: $connector
  options:
    authdir: $authdir
YAML
done
/usr/sbin/ser2net -n -u -c "$work/ser2net.yaml" >"$work/ser2net.log" 2>&1 &
ser2net_pid=$!
trap 'kill "$ser2net_pid" 2>/dev/null || true' EXIT
for entry in $ports; do
  wait_listening "${entry#*=}" || fail "ser2net does not listen on ${entry#*=}: $(cat "$work/ser2net.log")"
done

set +e
QUILLON_TEST_TLS_CERTS=$(winepath -w "$certs" 2>/dev/null) QUILLON_TEST_TLS_PORTS=$ports \
  wine "$win_build/quillon_tests_windows.exe" --gtest_brief=1 '--gtest_filter=TlsConnectionTest.*' \
  >"$work/unit.out" 2>&1
status=$?
set -e
tr -d '\r' <"$work/unit.out" | grep -v -e '^Running main()' -e '^GnuTLS error' || true
if [ "$status" -eq 0 ] && ! grep -q SKIPPED "$work/unit.out"; then
  pass "TlsConnectionTest against ser2net"
else
  fail "TlsConnectionTest against ser2net"
fi

if [ "$failures" -ne 0 ]; then
  echo "windows-tls-test: $failures check(s) failed (outputs in $work)"
  exit 1
fi
echo "windows-tls-test: all checks passed"
