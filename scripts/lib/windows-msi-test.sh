# Sourced by scripts/windows-test.sh, in a subshell with the Wine environment
# set and the arguments LINUX_BUILD_DIR WINDOWS_BUILD_DIR: the installer under
# Wine. A quiet per-machine install, the installed console program found on
# PATH from a command prompt and programming the simulated device, an upgrade
# by the next version's package, and an uninstall that takes back everything
# the install added. The wizard's Start-menu entry and the .ktc file type are
# checked when the package carries the wizard.

source scripts/lib/windows-checks.sh "$1" "$2" msi-test
source scripts/lib/version.sh

echo "== Building this version's installer and the next one's"
IFS=. read -r major minor build <<<"$version"
next="$major.$minor.$((build + 1))"
bash scripts/windows-msi.sh --output "$work/quillon-$version.msi" 2>"$work/msi.log" | tail -1
bash scripts/windows-msi.sh --version "$next" --output "$work/quillon-$next.msi" 2>>"$work/msi.log" | tail -1
stage="$win_build/quillon-$version-windows-x64"

drive_c="$WINEPREFIX/drive_c"
install_dir="$drive_c/Program Files/Quillon"
install_dir_windows='C:\Program Files\Quillon\'
environment_key='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
wizard=no
[ -f "$stage/quillon.exe" ] && wizard=yes

reg_value() {  # key, value name ('' for the default value): the data, or nothing
  local flag=(/v "$2")
  [ -n "$2" ] || flag=(/ve)
  wine reg query "$1" "${flag[@]}" 2>/dev/null | tr -d '\r' |
    sed -n 's/^    .*    REG_[A-Z_]*    //p'
}
system_path() { reg_value "$environment_key" PATH; }
# The versions of the installed products named Quillon, one a line.
installed_versions() {
  wine reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' | awk '
    /^HKEY/ { name = ""; version = "" }
    /^    DisplayName / { name = $NF }
    /^    DisplayVersion / { version = $NF }
    name == "Quillon" && version != "" { print version; name = "" }'
}
# Every file and folder of drive C:, the temporary folders aside, and Windows
# Installer's own cache folder (always there on Windows; Wine makes it with
# the first package).
files() { (cd "$drive_c" && find . | grep -iv -e '/temp/' -e '/temp$' -e '^\./windows/Installer$' | sort); }
# What the registry holds of ours: our names, the file type, the upgrade code
# as Windows Installer keeps it (packed: the GUID's groups with their digits
# reversed). The programs' own settings (HKCU\Software\Kestrana Corporation)
# are the user's and stay, as on Windows.
upgrade_code=$(sed -n 's/.*UpgradeCode="\([0-9A-F-]*\)".*/\1/p' data/windows/quillon.wxs)
packed=$(echo "$upgrade_code" | awk -F- '{
  out = ""
  for (i = 1; i <= 3; i++) for (j = length($i); j > 0; j--) out = out substr($i, j, 1)
  rest = $4 $5
  for (j = 1; j <= length(rest); j += 2) out = out substr(rest, j + 1, 1) substr(rest, j, 1)
  print out }')
registry_traces() {
  for hive in HKLM HKCU; do
    wine reg export "$hive" "$(winepath -w "$work/$hive.reg" 2>/dev/null)" /y >/dev/null 2>&1
    iconv -f UTF-16 -t UTF-8 "$work/$hive.reg" | tr -d '\r'
  done | awk '/^\[/ { settings = index($0, "[HKEY_CURRENT_USER\\Software\\Kestrana Corporation") == 1 } !settings' |
    grep -i -e quillon -e '\.ktc' -e "$packed" || true
}

files >"$work/files-before"
path_before=$(system_path)
[ -z "$(registry_traces)" ] || fail "traces of Quillon in the registry before the install"

echo "== Installing $version quietly (msiexec /i /qn)"
set +e
wine msiexec /i "$work/quillon-$version.msi" /qn
status=$?
set -e
expect_eq "msiexec /i exit code" 0 "$status"
for file in quillon-cli.exe quillon-modbus.exe README.txt; do
  cmp -s "$stage/$file" "$install_dir/$file" && pass "$file under Program Files" || fail "$file not installed"
done
expect_eq "installed products" "$version" "$(installed_versions)"
expect_eq "the install folder in front of the system PATH" "$install_dir_windows;$path_before" "$(system_path)"
[ -n "$(registry_traces)" ] && pass "the install shows in the registry" || fail "no trace of the install in the registry"

if [ "$wizard" = yes ]; then
  echo "== The wizard: Start-menu entry and the .ktc file type"
  cmp -s "$stage/quillon.exe" "$install_dir/quillon.exe" && pass "quillon.exe under Program Files" || fail "quillon.exe not installed"
  # Wine puts a per-machine shortcut into the user's Start menu; Windows into
  # the common one.
  shortcut=$(find "$drive_c" -path '*/Start Menu/Programs/Quillon.lnk' | head -1)
  [ -n "$shortcut" ] && pass "Start-menu entry ${shortcut#"$drive_c"/}" || fail "no Quillon.lnk in a Start menu"
  expect_eq ".ktc file type" Quillon.Firmware "$(reg_value 'HKCR\.ktc' '')"
  expect_eq ".ktc content type" application/x-kestrana-firmware "$(reg_value 'HKCR\.ktc' 'Content Type')"
  expect_eq "open verb" "\"${install_dir_windows}quillon.exe\" \"%1\"" \
    "$(reg_value 'HKCR\Quillon.Firmware\shell\open\command' '')"
  expect_eq "file type icon" "${install_dir_windows}quillon.exe,0" "$(reg_value 'HKCR\Quillon.Firmware\DefaultIcon' '')"
else
  echo "== The package carries no wizard (build-win has no quillon.exe): Start-menu entry and .ktc file type not checked"
fi

echo "== The installed quillon-cli from a command prompt, found on PATH"
start_device 5 --product 5 --expect "$work/sample.ktc"
set +e
wine cmd /c quillon-cli -p5 "-f$work/sample.ktc" --closeafter=30 >"$work/program.out" 2>&1
status=$?
set -e
summary=$(devsim_summary)
expect_eq "exit code of the installed quillon-cli" 0 "$status"
if [[ "$summary" == *'"image_matched":true'* ]]; then pass "image matched"; else fail "image not matched: $summary $(tail -3 "$work/program.out")"; fi

echo "== Upgrading to $next (msiexec /i /qn)"
set +e
wine msiexec /i "$work/quillon-$next.msi" /qn
status=$?
set -e
expect_eq "msiexec /i exit code" 0 "$status"
expect_eq "installed products after the upgrade" "$next" "$(installed_versions)"
[ -x "$install_dir/quillon-cli.exe" ] && pass "quillon-cli.exe still installed" || fail "quillon-cli.exe gone after the upgrade"
expect_eq "the install folder once on the system PATH" "$install_dir_windows;$path_before" "$(system_path)"

echo "== Uninstalling (msiexec /x /qn)"
set +e
wine msiexec /x "$work/quillon-$next.msi" /qn
status=$?
set -e
expect_eq "msiexec /x exit code" 0 "$status"
expect_eq "installed products after the uninstall" "" "$(installed_versions)"
expect_eq "the system PATH as before" "$path_before" "$(system_path)"
files >"$work/files-after"
if diff "$work/files-before" "$work/files-after" >"$work/files-left"; then
  pass "drive C: holds the files it held before"
else
  fail "the uninstall changed drive C: $(cat "$work/files-left")"
fi
traces=$(registry_traces)
[ -z "$traces" ] && pass "no trace of Quillon in the registry" || fail "left in the registry: $traces"

if [ "$failures" -ne 0 ]; then
  echo "windows-msi-test: $failures check(s) failed (outputs in $work)"
  exit 1
fi
echo "windows-msi-test: all checks passed"
