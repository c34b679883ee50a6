#!/usr/bin/env bash
# Installs, uses and removes the Debian package in a fresh Debian 12 root.
# First it checks that the package's programs are hardened and fortified, as
# the optimised build that ships them must be (tests/package/check-hardening.sh).
# It installs the package (debootstrap) the way a user would (apt-get install
# ./quillon_*.deb), uses the installed programs, man pages, completion and the
# firmware file type, removes the package again and checks that nothing is
# left behind. Needs root and a Debian mirror; takes several minutes, so it
# is not part of scripts/test.sh.
#   bash scripts/package-test.sh [quillon_<version>_<arch>.deb]
# Without an argument it builds the package first (scripts/package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
suite=bookworm

if [ $# -ge 1 ]; then
  deb=$(realpath "$1")
else
  bash scripts/package.sh
  deb=$(realpath build/quillon_*.deb)
fi
missing=()
command -v debootstrap >/dev/null || missing+=(debootstrap)
command -v hardening-check >/dev/null || missing+=(devscripts)
command -v lintian >/dev/null || missing+=(lintian)
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

bash tests/package/check-hardening.sh "$deb" fortified

# A pristine root is made once and kept as a tarball; every run unpacks a fresh copy.
cache=build-package-test
pristine=$cache/$suite-root.tar
mkdir -p "$cache"
if [ ! -f "$pristine" ]; then
  echo "Bootstrapping Debian 12 ($suite) from $mirror ..."
  rm -rf "$cache/bootstrap"
  debootstrap --variant=minbase "$suite" "$cache/bootstrap" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { tail -20 "$cache/debootstrap.log"; exit 1; }
  tar -C "$cache/bootstrap" -cf "$pristine.part" . && mv "$pristine.part" "$pristine"
  rm -rf "$cache/bootstrap"
fi

root=$(mktemp -d /var/tmp/quillon-root.XXXXXX)
cleanup() {
  for mount in dev/pts proc; do
    mountpoint -q "$root/$mount" && umount -l "$root/$mount"
  done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
tar -C "$root" -xf "$pristine"
mount -t proc proc "$root/proc"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
rm -f "$root/dev/ptmx" && ln -s pts/ptmx "$root/dev/ptmx"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
              LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

# What a user of the package has anyway: man, bash completion and a desktop's
# file types and their programs.
in_root apt-get update -qq
in_root apt-get install -y -qq man-db bash-completion xdg-utils shared-mime-info desktop-file-utils \
  libfile-mimeinfo-perl >/dev/null

# Every file of the root but the package manager's own records and caches.
snapshot() {
  in_root find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path /run \
    -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /var/cache -o -path /var/log \) -prune \
    -o -print | sort
}
snapshot >"$root/tmp/before"

echo "Installing $(basename "$deb") ..."
in_root sh -c 'cd /tmp && apt-get install -y -q ./quillon_*.deb' | grep -E 'newly installed|^Setting up quillon'

echo "Using the installed programs ..."
in_root bash -euo pipefail -s <<'CHECKS'
quillon-cli --help | grep -q '^Usage:'
quillon-modbus --help | grep -q '^usage: quillon-modbus'
quillon-devsim --help | grep -q '^usage: quillon-devsim'
for page in quillon-cli quillon-modbus quillon-devsim; do
  MANPAGER=cat MANWIDTH=80 man "$page" | grep -q "^NAME"
done
MANPAGER=cat MANWIDTH=80 man 5 quillon-settings | grep -q '^THE PORTS SECTION'
MANPAGER=cat man quillon-cli | grep -q -- '--ports='

# A firmware file to complete and to program.
cd /tmp
quillon-devsim --make-firmware sample.ktc --product 5 --records 40

# The completion, loaded as bash-completion loads it for an interactive shell.
source /usr/share/bash-completion/bash_completion
complete_words() {
  COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
  __load_completion "$1"
  local function=$(complete -p "$1" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
  "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}" 2>/dev/null
  echo "${COMPREPLY[*]}"
}
[ "$(complete_words quillon-cli --list)" = "--list-ports" ]
[ "$(complete_words quillon-modbus -p1 read-h)" = "read-holding" ]
[ "$(complete_words quillon-devsim --hang)" = "--hangup-after" ]
[ "$(complete_words quillon-modbus --parity=)" = "none odd even" ]
[ "$(complete_words quillon-cli -f sam)" = "sample.ktc" ]
[ "$(complete_words quillon-cli -fsam)" = "-fsample.ktc" ]
[ "$(complete_words quillon-cli --result=sam)" = "--result=sample.ktc" ]
[ "$(complete_words quillon-cli --po)" = "--ports=" ]
[[ " $(QUILLON_COM7=/dev/null complete_words quillon-cli -p '') " == *" 7 "* ]]
[[ " $(QUILLON_COM7=/dev/null complete_words quillon-cli -p) " == *" -p7 "* ]]

# A run from the installed paths, into the simulated device.
quillon-devsim --expect sample.ktc --link /tmp/device --json /tmp/device.json >/dev/null &
for _ in $(seq 50); do [ -e /tmp/device ] && break; sleep 0.1; done
QUILLON_COM5=/tmp/device quillon-cli -p 5 -f sample.ktc --closeafter=20 | tail -1
wait
grep -q '"image_matched":true' /tmp/device.json

if [ -x /usr/bin/quillon ]; then
  # Without a display the wizard still answers -h on standard error.
  quillon -h 2>&1 | grep -q '^Usage:'
  [ -f /usr/share/applications/quillon.desktop ]
  [ -f /usr/share/icons/hicolor/48x48/apps/quillon.png ]
  # A file manager opens firmware files with the wizard.
  [ "$(xdg-mime query filetype /tmp/sample.ktc)" = application/x-kestrana-firmware ]
  [ "$(xdg-mime query default application/x-kestrana-firmware)" = quillon.desktop ]
fi
rm -rf /tmp/device.json /tmp/sample.ktc /root/.config
CHECKS
echo "Installed programs, man pages and completion work."

fail() { echo "FAIL: $*" >&2; exit 1; }
install_package() { in_root sh -c 'cd /tmp && apt-get install -y -q ./quillon_*.deb' | tail -"$1"; }
in_root dpkg-query -L quillon | sort >"$root/tmp/owned"
snapshot >"$root/tmp/installed"

echo "Removing ..."
in_root apt-get purge -y -q quillon | tail -1
in_root dpkg-query -W quillon >/dev/null 2>&1 && fail "quillon is still known to dpkg"
snapshot >"$root/tmp/removed"
# Nothing new, and of the package's paths only the folders other packages share.
comm -13 "$root/tmp/installed" "$root/tmp/removed" >"$root/tmp/appeared"
[ -s "$root/tmp/appeared" ] && { cat "$root/tmp/appeared"; fail "the removal left new files behind"; }
comm -12 "$root/tmp/owned" "$root/tmp/removed" | while read -r path; do
  [ -d "$root$path" ] && in_root dpkg-query -S "$path" >/dev/null 2>&1 || fail "the removal left $path behind"
done
# Installing and purging again, with the dependencies in place, changes no file at all.
install_package 1
in_root apt-get purge -y -q quillon | tail -1
snapshot >"$root/tmp/again"
diff -u "$root/tmp/removed" "$root/tmp/again" || fail "a second install and purge left the files above"

# The dependencies apt installed with it go again; what their own scripts leave
# (systemd's machine-id, shadow backups from adding system users) is theirs.
in_root apt-get autoremove --purge -y -q | tail -1
snapshot >"$root/tmp/after"
if ! diff "$root/tmp/before" "$root/tmp/after" >"$root/tmp/left"; then
  echo "Left by the dependencies' own scripts after their removal:"
  grep '^[<>]' "$root/tmp/left"
  grep -qi quillon "$root/tmp/left" && fail "files of quillon remain"
fi
echo "Package test passed: installed, used and removed without a trace."
