#!/usr/bin/env bash
# Builds the fuzz preset and runs one fuzzer for a bounded time on a copy of its seed corpus:
#   scripts/fuzz.sh amf|png [seconds, default 60] [extra libFuzzer flags...]
# amf fuzzes the AMF codec, png the image scripts' PNG checker. Exits non-zero when the
# fuzzer finds a crash; the input is kept in build/fuzz-artifacts/<name>/. FUZZ_BUILD_DIR
# selects another build directory.
set -euo pipefail

name="${1:-}"
case "$name" in
amf | png) ;;
*)
  echo "usage: scripts/fuzz.sh amf|png [seconds] [libFuzzer flags...]" >&2
  exit 2
  ;;
esac
shift
seconds="${1:-60}"
shift || true
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
target="${name}_fuzz"

if [[ -n "${FUZZ_BUILD_DIR:-}" ]]; then
  cmake --preset fuzz -B "$FUZZ_BUILD_DIR" >/dev/null
  cmake --build "$FUZZ_BUILD_DIR" --target "$target"
  build_dir="$FUZZ_BUILD_DIR"
else
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz --target "$target"
  build_dir="$root/build/fuzz"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$root/fuzz/corpus/$name" "$work/corpus"
artifacts="$root/build/fuzz-artifacts/$name"
mkdir -p "$artifacts"

"$build_dir/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" "$@" "$work/corpus"
