#!/usr/bin/env bash
# Installs what is missing, builds, starts the local service (unless it already runs)
# and opens the app against it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

port="${CORVANE_SERVICE_PORT:-8443}"
mkdir -p var/service
if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  echo "run-app: starting the local service on port $port (log: var/service/service.log)"
  nohup build/default/service/corvane-service serve --port "$port" --data-dir var/service \
    --cert var/tls/server.pem --key var/tls/server.key >>var/service/service.log 2>&1 &
  echo $! >var/service/service.pid
  for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.1
  done
fi

export CORVANE_CA_FILE="${CORVANE_CA_FILE:-$PWD/var/tls/ca.pem}"
# The local store signs purchases with the key in its data directory; the app checks them
# with its public half.
if [ -z "${CORVANE_STORE_PUBLIC_KEY:-}" ]; then
  CORVANE_STORE_PUBLIC_KEY="$(build/default/service/corvane-service store-public-key \
    --data-dir var/service 2>/dev/null || true)"
  export CORVANE_STORE_PUBLIC_KEY
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run-app: no display here; running the app headless through a short script instead"
  mkdir -p var/screenshots
  QT_QPA_PLATFORM=offscreen exec build/default/app/corvane --script scripts/smoke.script
fi
exec build/default/app/corvane "$@"
