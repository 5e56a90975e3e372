#!/usr/bin/env bash
# Installs what the build needs, builds Sestavan from scratch in build/ and runs the whole test suite:
# the file readers briefly under the fuzzers, then every test through ctest (whose summary closes the run).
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
