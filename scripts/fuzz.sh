#!/usr/bin/env bash
# Builds the libFuzzer targets of the file readers with clang and AddressSanitizer in build-fuzz/ and runs
# each for SECONDS seconds (default 20), as many side by side as there are cores, from a corpus seeded by
# fuzz_seeds and the example schools.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz.sh: clang++ no está instalado; se omiten los fuzzers." >&2
  exit 0
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSESTAVAN_FUZZ=ON -DSESTAVAN_GUI=OFF -DSESTAVAN_TESTS=OFF >/dev/null
cmake --build build-fuzz --target fuzz_all -j 2
corpus=build-fuzz/corpus
build-fuzz/fuzz/fuzz_seeds "$corpus"
for f in examples/*.DAT examples/*.dat; do [ -f "$f" ] && cp "$f" "$corpus/fuzz_data_file/"; done
for f in examples/*.CFG; do [ -f "$f" ] && cp "$f" "$corpus/fuzz_config_file/"; done
# A few of FET's own example schools when fet-data is installed (the smaller ones keep runs quick).
find /usr/share/doc/fet-data/examples -name '*.fet' -size -200k 2>/dev/null | head -n 20 |
  while IFS= read -r f; do cp "$f" "$corpus/fuzz_fet_file/"; done
# Each fuzzer is one process on one core: they run side by side, as many at a time as there are cores,
# each for the whole SECONDS. A target that fails shows the end of its log.
fuzz_one() {
  local target=$1
  mkdir -p "$corpus/$target" build-fuzz/crashes
  ASAN_OPTIONS=detect_leaks=0 "build-fuzz/fuzz/$target" -max_total_time="$seconds" -max_len=2000000 \
    -rss_limit_mb=2048 -artifact_prefix="build-fuzz/crashes/$target-" -print_final_stats=1 \
    "$corpus/$target" 2>"build-fuzz/$target.log"
}
targets=(fuzz_data_file fuzz_solution_file fuzz_free_text_file fuzz_config_file fuzz_comments_file
  fuzz_dbf_table fuzz_fet_file)
at_once=$(nproc 2>/dev/null || echo 2)
status=0
for ((i = 0; i < ${#targets[@]}; i += at_once)); do
  batch=("${targets[@]:i:at_once}")
  pids=()
  for target in "${batch[@]}"; do
    fuzz_one "$target" &
    pids+=($!)
  done
  for k in "${!batch[@]}"; do
    target=${batch[$k]}
    echo "== $target ($seconds s)"
    if ! wait "${pids[$k]}"; then
      tail -n 40 "build-fuzz/$target.log" >&2
      status=1
    else
      grep -E 'stat::number_of_executed_units|Done' "build-fuzz/$target.log" | tail -n 2 || true
    fi
  done
done
exit $status
