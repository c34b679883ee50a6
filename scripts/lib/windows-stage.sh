# Sourced by scripts/windows-zip.sh and scripts/windows-msi.sh: builds the
# Windows programs (mingw-w64, static) in build-win/ and puts them, stripped
# and signed when a certificate is given (windows-sign.sh), with the short
# read-me into build-win/quillon-<version>-windows-x64/.
# Sets version, name and stage. The wizard joins when the build defines it.
source scripts/lib/windows-build.sh
source scripts/lib/windows-sign.sh
source scripts/lib/version.sh

bash scripts/deps.sh windows
configure_windows_build build-win
programs=(quillon-cli quillon-modbus)
ninja -C build-win -t targets all | grep -q '^quillon: ' && programs+=(quillon)
cmake --build build-win -j2 --target "${programs[@]}"

name="quillon-$version-windows-x64"
stage="build-win/$name"
rm -rf "$stage"
mkdir -p "$stage"
# Stamped and signed with the links' time instead of now, so the same build
# strips and signs to the same bytes.
for program in "${programs[@]}"; do
  SOURCE_DATE_EPOCH=$(stat -c %Y "build-win/$program.exe") \
    x86_64-w64-mingw32-strip -o "$stage/$program.exe" "build-win/$program.exe"
done
SOURCE_DATE_EPOCH=$(cd build-win && stat -c %Y "${programs[@]/%/.exe}" | sort -n | tail -1) \
  sign_windows "$stage"/*.exe
# Notepad on older Windows wants CR LF line ends.
sed 's/$/\r/' data/windows/README.txt >"$stage/README.txt"
