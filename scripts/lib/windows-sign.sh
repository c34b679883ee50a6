# Sourced by the scripts that make what Windows users get (the programs of
# the zip and the installer, and the installer itself): Authenticode
# signatures with osslsigncode, when the build is given a certificate in the
# environment, never from the repository:
#   QUILLON_SIGN_PKCS12         the PKCS#12 file with the signing key and its certificates
#   QUILLON_SIGN_PASSWORD       its password, or
#   QUILLON_SIGN_PASSWORD_FILE  a file holding it
# The password is handed over through a pipe, so it shows in no command line,
# and is never printed.

# sign_windows FILE...: each file signed in place (SHA-256), or left unsigned
# with one line saying so when no certificate is given. SOURCE_DATE_EPOCH,
# when set, is the signing time, so the same files sign to the same bytes.
sign_windows() {
  if [ -z "${QUILLON_SIGN_PKCS12:-}" ]; then
    echo "Not signed (QUILLON_SIGN_PKCS12 is not set): ${*##*/}"
    return 0
  fi
  local file
  for file in "$@"; do
    osslsigncode sign -pkcs12 "$QUILLON_SIGN_PKCS12" -readpass <(sign_password) -h sha256 \
      ${SOURCE_DATE_EPOCH:+-time "$SOURCE_DATE_EPOCH"} -n Quillon -in "$file" -out "$file.signed" >/dev/null
    mv "$file.signed" "$file"
  done
  echo "Signed with the certificate of $QUILLON_SIGN_PKCS12: ${*##*/}"
}

# The password, from the file when one is named.
sign_password() {
  if [ -n "${QUILLON_SIGN_PASSWORD_FILE:-}" ]; then
    cat "$QUILLON_SIGN_PASSWORD_FILE"
  else
    printf '%s' "${QUILLON_SIGN_PASSWORD:-}"
  fi
}
