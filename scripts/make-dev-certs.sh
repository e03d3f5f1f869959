#!/bin/sh
# Makes a local certificate authority and a server certificate for the Corvane service
# on this machine (localhost and 127.0.0.1). The app trusts ca.pem through its CA
# setting. Does nothing when the files already exist.
#
# usage: scripts/make-dev-certs.sh [DIR]     (default: var/tls in the repository)
set -eu

dir=${1:-"$(dirname "$0")/../var/tls"}
days=825

if [ -f "$dir/ca.pem" ] && [ -f "$dir/ca.key" ] && [ -f "$dir/server.pem" ] &&
  [ -f "$dir/server.key" ]; then
  exit 0
fi

command -v openssl >/dev/null 2>&1 || {
  echo "make-dev-certs: the openssl command is needed" >&2
  exit 1
}

mkdir -p "$dir"
umask 077
work=$(mktemp -d "$dir/.make-certs.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

# The CA only signs certificates for this machine. An existing one is kept, so the
# app's trust setting stays valid when only the server files are missing.
if [ -f "$dir/ca.pem" ] && [ -f "$dir/ca.key" ]; then
  cp "$dir/ca.pem" "$dir/ca.key" "$work/"
else
  openssl req -x509 -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -sha256 \
    -days "$days" -subj "/CN=Corvane local development CA" \
    -addext "basicConstraints=critical,CA:TRUE,pathlen:0" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
fi

openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -sha256 \
  -subj "/CN=localhost" -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null

cat >"$work/server.ext" <<'EXT'
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=serverAuth
subjectAltName=DNS:localhost,IP:127.0.0.1
EXT

openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
  -CAcreateserial -sha256 -days "$days" -extfile "$work/server.ext" \
  -out "$work/server.pem" 2>/dev/null

chmod 600 "$work/ca.key" "$work/server.key"
chmod 644 "$work/ca.pem" "$work/server.pem"
# Certificates go in place before the keys that complete the set, so an interrupted
# run is redone next time rather than left half-made.
mv "$work/ca.pem" "$dir/ca.pem"
mv "$work/server.pem" "$dir/server.pem"
mv "$work/ca.key" "$dir/ca.key"
mv "$work/server.key" "$dir/server.key"
echo "made $dir/ca.pem and $dir/server.pem"
