#!/usr/bin/env bash
# Installs what the build needs, builds Sestavan from scratch in build/ and runs the whole test suite:
# the file readers briefly under the fuzzers, every test through ctest, then every test again built with the
# sanitizers in build-sanitize/ (whose ctest summary closes the run).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
# The readers under the fuzzers, briefly (clang's libFuzzer with AddressSanitizer).
if [ -x scripts/fuzz.sh ] && command -v clang++ >/dev/null 2>&1; then
  bash scripts/fuzz.sh 20
fi
ctest --test-dir build --output-on-failure -j "$jobs"
# The whole suite again under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, in a second
# build folder: lightly optimised and without debug information, so that the build stays short; the fuzzers
# do not run a second time. Undefined behaviour fails its test like a memory fault or a leak does.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Release -DSESTAVAN_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g0 -DNDEBUG"
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
