# Sourced by the Windows tests: a throw-away certificate authority and a
# code-signing certificate from it, made with openssl and valid for two days,
# for the build to sign with as a release is signed with the real one.

# make_test_authority DIR NAME: DIR/NAME.pem, a self-signed authority's
# certificate, and DIR/NAME.key, its key.
make_test_authority() {
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quillon test authority $2" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign \
    -keyout "$1/$2.key" -out "$1/$2.pem" 2>/dev/null
}

# make_test_signer DIR: the authority DIR/ca.pem and DIR/signer.p12, the
# signing key with the certificate the authority issued for it, under a
# random password in DIR/password; the build signs with them from here on.
make_test_signer() {
  local dir=$1
  mkdir -p "$dir"
  make_test_authority "$dir" ca
  openssl req -newkey rsa:2048 -nodes -subj "/CN=Quillon test signer" \
    -keyout "$dir/signer.key" -out "$dir/signer.csr" 2>/dev/null
  printf '%s\n' basicConstraints=CA:FALSE keyUsage=critical,digitalSignature \
    extendedKeyUsage=codeSigning >"$dir/signer.ext"
  openssl x509 -req -days 2 -in "$dir/signer.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" \
    -CAcreateserial -extfile "$dir/signer.ext" -out "$dir/signer.pem" 2>/dev/null
  openssl rand -hex 16 >"$dir/password"
  openssl pkcs12 -export -inkey "$dir/signer.key" -in "$dir/signer.pem" -certfile "$dir/ca.pem" \
    -passout "file:$dir/password" -out "$dir/signer.p12"
  export QUILLON_SIGN_PKCS12="$dir/signer.p12" QUILLON_SIGN_PASSWORD_FILE="$dir/password"
}
