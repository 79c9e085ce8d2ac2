#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one for a bounded time, starting from its seed corpus in
# tests/fuzz/corpus/<target>/. A crash, a hang, a leak or a sanitizer report fails the run; the input
# that caused it is left in build/fuzz/run/<target>/findings/.
#
#   scripts/fuzz.sh [target...]      BELVARO_FUZZ_SECONDS (default 30) per target
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${BELVARO_FUZZ_SECONDS:-30}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DBELVARO_FUZZ=ON \
  -DBELVARO_WERROR=ON -DBELVARO_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build/fuzz -j2 --target belvaro_fuzz

if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(ls tests/fuzz/corpus)
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

failed=()
for target in "${targets[@]}"; do
  work="build/fuzz/run/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/findings"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1
    -artifact_prefix="$work/findings/")
  if [ -f "tests/fuzz/$target.dict" ]; then
    options+=(-dict="tests/fuzz/$target.dict")
  fi
  # New inputs go to the first folder; the seed corpus (with every input that ever found a fault) is only read.
  if "build/fuzz/tests/fuzz/$target" "${options[@]}" "$work/corpus" "tests/fuzz/corpus/$target" >"$work/log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
    echo "$target: ${runs:-?} executions in ${seconds} s, no finding"
  else
    echo "$target: FAILED (log: $work/log)"
    grep -E "ERROR|SUMMARY|Test unit written|runtime error" "$work/log" | head -20 || true
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzz targets with findings: ${failed[*]}" >&2
  exit 1
fi
