#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the format check, the default
# build (on SQLite and on a throwaway PostgreSQL), the whole app,
# service and every test again under ASan + UBSan (offscreen, leak checks on), and a
# bounded fuzz run of the codec and of the PNG checker.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen TZ=UTC
fuzz_seconds="${CORVANE_FUZZ_SECONDS:-60}"

scripts/setup.sh
scripts/check-format.sh
scripts/with-postgres.sh ctest --preset default -j"$(nproc)"

# Configured every time: a build/asan from before the app was part of it keeps its cache.
cmake --preset asan >/dev/null
cmake --build --preset asan
scripts/with-postgres.sh ctest --preset asan -j"$(nproc)"

scripts/fuzz.sh amf "$fuzz_seconds"
scripts/fuzz.sh png "$fuzz_seconds"
echo "test: all passed"
