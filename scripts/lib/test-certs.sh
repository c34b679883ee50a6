#!/usr/bin/env bash
# Makes throw-away certificates for the TLS tests in DIR (argument 1):
#   ca.pem ca.key            a CA of its own
#   server.pem server.key    for 127.0.0.1 and localhost, issued by ca
#   client.pem client.key    a client certificate, issued by ca
#   client.pfx               the same as PKCS#12, password "quillon-test"
#   client-encrypted.key     client.key encrypted, passphrase "quillon-test"
#   expired.pem expired.key  for 127.0.0.1, issued by ca, expired
#   other.pem other.key      for another.example only, issued by ca
#   rogue-ca.pem rogue.pem rogue.key   a server certificate from a CA nobody trusts
#   client-rsa.pfx           a client certificate with an RSA key, issued by ca
#   rogue-client.pfx         the same name, issued by rogue-ca (both PKCS#12 as
#                            client.pfx: Wine's Schannel presents RSA keys only)
# Keys are readable by their owner only. Does nothing when DIR/ca.pem exists.
set -euo pipefail
dir=$1
[ -f "$dir/ca.pem" ] && exit 0
mkdir -p "$dir"
cd "$dir"
umask 077

ca() { # name subject
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 3650 \
    -subj "/CN=$2" -keyout "$1.key" -out "$1.pem" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
}

issue() { # name issuer subject extensions [days|expired]
  local name=$1 issuer=$2 subject=$3 ext=$4 when=${5:-825}
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=$subject" \
    -keyout "$name.key" -out "$name.csr" 2>/dev/null
  printf '%s\n' "$ext" >"$name.ext"
  if [ "$when" = expired ]; then
    expired_sign "$name" "$issuer"
  else
    openssl x509 -req -in "$name.csr" -CA "$issuer.pem" -CAkey "$issuer.key" -CAcreateserial \
      -extfile "$name.ext" -days "$when" -out "$name.pem" 2>/dev/null
  fi
  rm -f "$name.csr" "$name.ext"
}

# Valid for one day, two years ago: only "openssl ca" sets both dates here.
expired_sign() { # name issuer
  local db; db=$(mktemp -d)
  : >"$db/index.txt"
  cat >"$db/ca.cnf" <<CNF
[ca]
default_ca = test
[test]
database = $db/index.txt
new_certs_dir = $db
serial = $db/serial
default_md = sha256
policy = any
copy_extensions = none
[any]
commonName = supplied
CNF
  echo 01 >"$db/serial"
  openssl ca -batch -config "$db/ca.cnf" -cert "$2.pem" -keyfile "$2.key" -in "$1.csr" \
    -extfile "$1.ext" -startdate 20240101000000Z -enddate 20240102000000Z -notext -out "$1.pem" 2>/dev/null
  rm -rf "$db"
}

server_ext='subjectAltName=IP:127.0.0.1,DNS:localhost
extendedKeyUsage=serverAuth
keyUsage=critical,digitalSignature'
client_ext='extendedKeyUsage=clientAuth
keyUsage=critical,digitalSignature'

rsa_issue() { # name issuer subject extensions
  openssl req -newkey rsa:2048 -nodes -subj "/CN=$3" -keyout "$1.key" -out "$1.csr" 2>/dev/null
  printf '%s\n' "$4" >"$1.ext"
  openssl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2.key" -CAcreateserial -extfile "$1.ext" -days 825 \
    -out "$1.pem" 2>/dev/null
  rm -f "$1.csr" "$1.ext"
}

ca ca "Quillon test CA"
ca rogue-ca "Untrusted test CA"
issue server ca 127.0.0.1 "$server_ext"
issue client ca quillon-test-client "$client_ext"
issue other ca another.example 'subjectAltName=DNS:another.example
extendedKeyUsage=serverAuth'
issue rogue rogue-ca 127.0.0.1 "$server_ext"
issue expired ca 127.0.0.1 "$server_ext" expired
rsa_issue client-rsa ca quillon-test-client "$client_ext"
rsa_issue rogue-client rogue-ca quillon-test-client "$client_ext"
# 3DES and SHA-1: the forms every Windows (and Wine) imports.
pkcs12() { # name issuer
  openssl pkcs12 -export -in "$1.pem" -inkey "$1.key" -certfile "$2.pem" \
    -certpbe PBE-SHA1-3DES -keypbe PBE-SHA1-3DES -macalg sha1 \
    -passout pass:quillon-test -out "$1.pfx" 2>/dev/null
}
pkcs12 client ca
pkcs12 client-rsa ca
pkcs12 rogue-client rogue-ca
rm -f client-rsa.pem client-rsa.key rogue-client.pem rogue-client.key
rm -f ./*.srl
# The client key again, encrypted with the passphrase "quillon-test".
openssl pkey -in client.key -aes-256-cbc -passout pass:quillon-test -out client-encrypted.key 2>/dev/null
