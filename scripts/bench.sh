#!/usr/bin/env bash
# Runs every benchmark program of a build, one after the other:
#   scripts/bench.sh [build dir, default build/default]
# The programs are bench/<area>/cvn_bench_<area>; build first (cmake --build --preset default).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build/default}"

shopt -s nullglob
ran=0
for b in "$dir"/bench/*/cvn_bench_*; do
  [[ -f "$b" && -x "$b" ]] || continue # skips the build's own folders (…_autogen)
  echo "== ${b#"$dir"/}"
  "$b"
  ran=$((ran + 1))
done
if ((ran == 0)); then
  echo "bench.sh: no benchmark programs under $dir/bench; build first" >&2
  exit 1
fi
