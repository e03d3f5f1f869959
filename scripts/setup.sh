#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing) and builds the
# default preset. Idempotent; quick when everything is in place. Run as root.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake ninja-build pkg-config git openssl ca-certificates
  clang libclang-rt-14-dev clang-format
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-qpa-plugins libgl-dev
  qml6-module-qtquick qml6-module-qtqml qml6-module-qtqml-workerscript
  qml6-module-qtqml-models qml6-module-qtquick-window
  qt6-positioning-dev libqt6positioning6-plugins
  qtkeychain-qt6-dev libsodium-dev libcpp-httplib-dev libssl-dev libsqlite3-dev
  libboost1.81-dev zlib1g-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  postgresql libpq-dev libcurl4-openssl-dev
  libcairo2-dev libpango1.0-dev fonts-dejavu-core poppler-utils
  libdeflate-dev libvips-tools
  qml6-module-qtquick-dialogs qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qt-labs-folderlistmodel
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

scripts/make-dev-certs.sh var/tls >/dev/null

if [ "${1:-}" != "--no-build" ]; then
  [ -f build/default/build.ninja ] || cmake --preset default >/dev/null
  cmake --build --preset default
fi
