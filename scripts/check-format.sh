#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format 14 makes of it, with the
# repository's .clang-format. Fix with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format="${CLANG_FORMAT:-clang-format}"
"$clang_format" --version | grep -q "version 14\." ||
  echo "check-format: $("$clang_format" --version) is not clang-format 14; results may differ" >&2
git ls-files -z '*.cpp' '*.h' | xargs -0 "$clang_format" --dry-run --Werror
echo "check-format: every C++ file is formatted"
