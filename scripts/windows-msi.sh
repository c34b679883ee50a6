#!/usr/bin/env bash
# Builds the Windows installer build-win/quillon-<version>-windows-x64.msi.
# The Windows programs (mingw-w64, static) and, with wixl, a per-machine
# install under Program Files, the console programs' folder on the system
# PATH, and, when the wizard is built, its Start-menu entry and the .ktc
# file type. The programs and the installer are signed when a certificate is
# given (QUILLON_SIGN_PKCS12, see scripts/lib/windows-sign.sh).
#
#   scripts/windows-msi.sh [--version X.Y.Z] [--output FILE.msi]
# --version gives the package another product version (the upgrade test).
set -euo pipefail
cd "$(dirname "$0")/.."

msi_version=""
output=""
while [ $# -gt 0 ]; do
  case $1 in
    --version) msi_version=$2; shift 2 ;;
    --output) output=$2; shift 2 ;;
    *) echo "usage: $0 [--version X.Y.Z] [--output FILE.msi]" >&2; exit 2 ;;
  esac
done

source scripts/lib/windows-stage.sh
msi_version=${msi_version:-$version}
output=$(realpath -m "${output:-build-win/$name.msi}")
work=build-win/msi
rm -rf "$work"
mkdir -p "$work"

# The application icon for Add or Remove Programs: the wizard's own, which the
# build draws from ui/art.
icon=build-win/ui/win/resources/quillon.ico

wizard=no
[ -f "$stage/quillon.exe" ] && wizard=yes
rm -f "$output"
wixl -a x64 -D Version="$msi_version" -D Stage="$stage" -D Icon="$icon" \
  -D Wizard="$wizard" -o "$output" data/windows/quillon.wxs

# The install folder on the system PATH (Environment table: '=' set, '-'
# removed with the component, '*' system-wide), in front: its programs' names
# shadow no system command, and an entry taken from the front leaves no stray
# separator behind under Wine either.
printf 'Environment\tName\tValue\tComponent_\ns72\tl255\tL255\ts72\nEnvironment\tEnvironment\n%s\n' \
  $'QuillonPath\t=-*PATH\t[INSTALLDIR];[~]\tConsoleFrontEnd' >"$work/Environment.idt"
msibuild "$output" -i "$work/Environment.idt" \
  -q "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('RemoveEnvironmentStrings', 3300)" \
  -q "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('WriteEnvironmentStrings', 5200)"
# Signed last: a signature covers the whole package as it ships.
sign_windows "$output"

echo "$output: version $msi_version, wizard: $wizard, $(stat -c %s "$output") bytes"
