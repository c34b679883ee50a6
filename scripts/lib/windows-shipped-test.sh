# Sourced by scripts/windows-test.sh, in a subshell, with the build signing
# with the throw-away certificate of test-signer.sh from test_authority_dir
# and the arguments LINUX_BUILD_DIR WINDOWS_BUILD_DIR: the zip and the
# installer as they ship. Every program in each must be built for ASLR and
# DEP (its PE header read by pe-hardening.py) and import system DLLs only,
# both must carry the same programs, and every program and the MSI a
# signature that osslsigncode verifies against the authority and refuses
# against another one.

source scripts/lib/windows-checks.sh "$1" "$2" shipped-test
source scripts/lib/windows-sign.sh
source scripts/lib/test-signer.sh
source scripts/lib/version.sh

echo "== The zip and the installer, signed"
logged() {  # log command...: the command's output in the log, shown when it fails
  "${@:2}" >"$1" 2>&1 || { tail -20 "$1"; exit 1; }
}
logged "$work/zip.log" bash scripts/windows-zip.sh
logged "$work/msi.log" bash scripts/windows-msi.sh --output "$work/quillon.msi"
grep -h '^Signed' "$work/zip.log" "$work/msi.log" | sed 's/^/  /'
unzip -q "$win_build/quillon-$version-windows-x64.zip" -d "$work/zip"
msiextract -C "$work/msi" "$work/quillon.msi" >/dev/null
mapfile -t zip_programs < <(find "$work/zip" -name '*.exe' | sort)
mapfile -t msi_programs < <(find "$work/msi" -name '*.exe' | sort)
names() { printf '%s\n' "${@##*/}" | sort | tr '\n' ' '; }
shipped=$(names "$win_build/quillon-$version-windows-x64"/*.exe)
expect_eq "the zip's programs" "$shipped" "$(names "${zip_programs[@]}")"
expect_eq "the MSI's programs" "$shipped" "$(names "${msi_programs[@]}")"
for program in "${msi_programs[@]}"; do
  cmp -s "$program" "$work/zip/quillon-$version-windows-x64/${program##*/}" &&
    pass "${program##*/}: the same in the MSI and the zip" || fail "${program##*/} differs between the MSI and the zip"
done

echo "== ASLR and DEP in each program's PE header"
for program in "${zip_programs[@]}"; do
  report=$(python3 scripts/lib/pe-hardening.py "$program") && pass "${report#"$work"/}" || fail "${report#"$work"/}"
done

echo "== Each program imports the system's own DLLs only"
# Those of a fresh Wine prefix are the system's: a compiler's runtime or
# another library's DLL is not among them.
system32="$WINEPREFIX/drive_c/windows/system32"
for program in "${zip_programs[@]}"; do
  foreign=""
  for dll in $(x86_64-w64-mingw32-objdump -p "$program" | awk '/DLL Name:/ {print $3}'); do
    [ -n "$(find "$system32" -maxdepth 1 -iname "$dll" -print -quit)" ] || foreign+=" $dll"
  done
  [ -z "$foreign" ] && pass "${program##*/}: system DLLs only" || fail "${program##*/} imports$foreign"
done

echo "== The signatures, against the throw-away authority and another"
make_test_authority "$work" other
verify() {  # authority file
  osslsigncode verify -CAfile "$1" -TSA-CAfile "$1" -in "$2" >"$work/verify.log" 2>&1
}
for file in "${zip_programs[@]}" "${msi_programs[@]}" "$work/quillon.msi"; do
  shown=${file#"$work"/}
  if ! verify "$test_authority_dir/ca.pem" "$file"; then
    fail "$shown: signature not verified: $(grep -v '^$' "$work/verify.log" | tail -2 | tr '\n' ' ')"
  elif verify "$work/other.pem" "$file"; then
    fail "$shown: verified against an authority that did not issue its certificate"
  else
    pass "$shown: signature verified, and refused against another authority"
  fi
done

echo "== A build without a certificate"
cp "$work/zip/quillon-$version-windows-x64/README.txt" "$work/unsigned.txt"
said=$(QUILLON_SIGN_PKCS12='' sign_windows "$work/unsigned.txt")
expect_eq "says it is not signed" "Not signed (QUILLON_SIGN_PKCS12 is not set): unsigned.txt" "$said"
cmp -s "$work/unsigned.txt" "$work/zip/quillon-$version-windows-x64/README.txt" &&
  pass "leaves the file as it is" || fail "changed the file"

if [ "$failures" -ne 0 ]; then
  echo "windows-shipped-test: $failures check(s) failed (outputs in $work)"
  exit 1
fi
echo "windows-shipped-test: all checks passed"
