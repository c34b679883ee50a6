#!/usr/bin/env bash
# Checks that the Debian package's programs carry the hardening every Debian
# package carries: hardening-check (devscripts) on each program for PIE, the
# stack protector, fortified functions, full RELRO with immediate binding and
# control-flow protection, and lintian without one of its hardening tags.
#   check-hardening.sh PACKAGE.deb fortified|not-fortified
# An unoptimised or sanitizer build cannot fortify ("not-fortified"); the
# package that ships is optimised and must.
set -euo pipefail
deb=${1:?usage: check-hardening.sh PACKAGE.deb fortified|not-fortified}
mode=${2:?usage: check-hardening.sh PACKAGE.deb fortified|not-fortified}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

tags=(hardening-no-pie hardening-no-relro hardening-no-bindnow hardening-no-fortify-functions)
skip=()
case $mode in
  fortified) ;;
  not-fortified)
    skip=(--nofortify)
    unset 'tags[3]'
    ;;
  *) fail "unknown mode $mode" ;;
esac

# Control-flow protection marks a program only when every object linked in
# has it, the C library's start files too (not so on Debian 12): it is asked
# for where a trivial program built with it shows it.
echo 'int main(void) { return 0; }' >"$work/probe.c"
cc -fcf-protection "$work/probe.c" -o "$work/probe" 2>/dev/null
if ! hardening-check --quiet --nopie --nostackprotector --nofortify --norelro --nobindnow "$work/probe" >/dev/null; then
  skip+=(--nocfprotection)
  echo "hardening-check: control-flow protection not checked: this system's start files lack it"
fi

dpkg-deb -x "$deb" "$work/root"
programs=("$work"/root/usr/bin/*)
[ -e "${programs[0]}" ] || fail "no programs in $(basename "$deb")"
hardening-check --quiet "${skip[@]}" "${programs[@]}" ||
  fail "hardening-check: a program lacks the hardening above"
echo "hardening-check: ${programs[*]##*/}: hardened ($mode)"

# Only the hardening tags, shown at every level (two of them are infos).
found=$(lintian --allow-root --display-info --tags "$(IFS=,; echo "${tags[*]}")" "$deb")
[ -z "$found" ] || fail "lintian: $found"
echo "lintian: none of ${tags[*]}"
