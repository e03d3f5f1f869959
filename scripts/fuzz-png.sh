#!/usr/bin/env bash
# Builds the fuzz preset and runs the PNG checker's fuzzer for a bounded time on a copy of the
# seed corpus: scripts/fuzz-png.sh [seconds, default 60] [extra libFuzzer flags...]
# Exits non-zero when the fuzzer finds a crash; the input is kept in
# build/fuzz-artifacts/png/. FUZZ_BUILD_DIR selects another build directory.
set -euo pipefail

seconds="${1:-60}"
shift || true
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

if [[ -n "${FUZZ_BUILD_DIR:-}" ]]; then
  cmake --preset fuzz -B "$FUZZ_BUILD_DIR" >/dev/null
  cmake --build "$FUZZ_BUILD_DIR" --target png_fuzz
  build_dir="$FUZZ_BUILD_DIR"
else
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz --target png_fuzz
  build_dir="$root/build/fuzz"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$root/fuzz/corpus/png" "$work/corpus"
artifacts="$root/build/fuzz-artifacts/png"
mkdir -p "$artifacts"

"$build_dir/fuzz/png_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" "$@" "$work/corpus"
