#!/usr/bin/env bash
# Installs the build folder's programs into a scratch prefix and builds the
# Debian package from it, then checks what both hold: every program with its
# man page (rendered without warnings) and completion, and where the wizard is
# built, its icon at every size and a desktop entry the validator accepts.
set -euo pipefail
build=${1:?usage: check-package.sh BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

programs=(quillon-cli quillon-modbus quillon-devsim)
[ -x "$build/quillon" ] && programs+=(quillon)

# The install tree.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
prefix=$work/prefix
for program in "${programs[@]}"; do
  [ -x "$prefix/bin/$program" ] || fail "$program not installed"
  page=$prefix/share/man/man1/$program.1.gz
  [ -f "$page" ] || fail "no man page for $program"
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man page of $program: $warnings"
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^NAME" || fail "man page of $program does not render"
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
for library in libc6 libstdc++6 libqt6core6 libudev1; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
[ -x "$build/quillon" ] && { grep -q libqt6widgets6 <<<"$depends" || fail "Depends lacks libqt6widgets6: $depends"; }

# The package holds exactly what was installed, under /usr.
(cd "$prefix" && find . -type f | sed 's|^\.|./usr|' | sort) >"$work/installed"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$work/packaged"
diff -u "$work/installed" "$work/packaged" || fail "package contents differ from the install tree"
echo "$(basename "$deb"): $(wc -l <"$work/packaged") files, Depends: $depends"
