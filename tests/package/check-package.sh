#!/usr/bin/env bash
# Installs the build folder's programs into a scratch prefix and builds the
# Debian package from it, then checks what both hold: every program with its
# man page (rendered without warnings) and completion, the settings file's man
# page, and where the wizard is built, its icon at every size, a desktop entry
# the validator accepts and the firmware files' type, which a desktop then
# opens with the wizard. Last, lintian must find no error in the package, and
# its programs must be hardened (check-hardening.sh; fortified where the build
# fortifies, as its second argument says).
set -euo pipefail
build=${1:?usage: check-package.sh BUILD_DIR fortified|not-fortified}
fortified=${2:?usage: check-package.sh BUILD_DIR fortified|not-fortified}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

programs=(quillon-cli quillon-modbus quillon-devsim)
[ -x "$build/quillon" ] && programs+=(quillon)

# man_page NAME SECTION: installed, and rendered without warnings.
man_page() {
  local page=$prefix/share/man/man$2/$1.$2.gz
  [ -f "$page" ] || fail "no man page $1($2)"
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man page $1($2): $warnings"
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^NAME" || fail "man page $1($2) does not render"
}

# The install tree.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
prefix=$work/prefix
man_page quillon-settings 5
for program in "${programs[@]}"; do
  [ -x "$prefix/bin/$program" ] || fail "$program not installed"
  man_page "$program" 1
  completion=$prefix/share/bash-completion/completions/$program
  [ -f "$completion" ] || fail "no completion for $program"
  bash -n "$completion" || fail "completion for $program is not valid bash"
done
if [ -x "$build/quillon" ]; then
  desktop-file-validate "$prefix/share/applications/quillon.desktop" || fail "desktop entry rejected"
  for size in 16 22 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/quillon.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    file -b "$icon" | grep -q "PNG image data, $size x $size" || fail "${size}x${size} icon is $(file -b "$icon")"
  done
  [ -f "$prefix/share/icons/hicolor/scalable/apps/quillon.svg" ] || fail "no scalable icon"

  # A desktop that finds the installed data as it finds /usr's, on a copy
  # with the caches that the packages' triggers build on an installed system.
  desktop=$work/desktop
  cp -r "$prefix/share" "$desktop"
  export XDG_DATA_DIRS="$desktop:/usr/share" XDG_DATA_HOME="$work/home" XDG_CONFIG_HOME="$work/home"
  update-mime-database "$desktop/mime"
  update-desktop-database "$desktop/applications"
  printf 'Firmware\x1a\0\0\3\0' >"$work/firmware.ktc"
  mime_type=$(xdg-mime query filetype "$work/firmware.ktc")
  [ "$mime_type" = application/x-kestrana-firmware ] || fail "a .ktc file is $mime_type"
  opener=$(xdg-mime query default "$mime_type")
  [ "$opener" = quillon.desktop ] || fail "firmware files open with '$opener'"
  # The entry hands the wizard the file as its plain argument.
  grep -qx 'Exec=quillon %f' "$desktop/applications/quillon.desktop" || fail "the entry does not pass the file"
fi

# The package: its name, its declared dependencies and its contents.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(find "$work/package" -maxdepth 1 -name 'quillon_*.deb')
[ -n "$deb" ] || fail "no quillon_<version>_<arch>.deb in $(ls "$work/package")"
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg-deb -f "$deb" Architecture)
[ "$(basename "$deb")" = "quillon_${version}_${arch}.deb" ] || fail "package named $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6core6 libudev1 libssl3; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
[ -x "$build/quillon" ] && { grep -q libqt6widgets6 <<<"$depends" || fail "Depends lacks libqt6widgets6: $depends"; }

# The package holds exactly what was installed, under /usr.
(cd "$prefix" && find . -type f | sed 's|^\.|./usr|' | sort) >"$work/installed"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$work/packaged"
diff -u "$work/installed" "$work/packaged" || fail "package contents differ from the install tree"
changelog=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/quillon/changelog.Debian.gz | gzip -dc | head -1)
[[ "$changelog" == "quillon ($version) "* ]] || fail "the changelog's last entry is not $version: $changelog"
echo "$(basename "$deb"): $(wc -l <"$work/packaged") files, Depends: $depends"

lintian --allow-root --fail-on error --tag-display-limit 0 "$deb" || fail "lintian found errors"
bash "$(dirname "$0")/check-hardening.sh" "$deb" "$fortified"
