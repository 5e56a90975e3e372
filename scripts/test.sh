#!/usr/bin/env bash
# Installs what the build needs, builds Sestavan from scratch in build/ and runs the whole test suite:
# the file readers briefly under the fuzzers, then every test through ctest; the Debian package is built,
# installed and tried on the installed example school; last, every test again built with the sanitizers in
# build-sanitize/ (whose ctest summary closes the run). Each stage prints the seconds spent so far.
set -euo pipefail
cd "$(dirname "$0")/.."
stage() { echo "### $1 (${SECONDS} s)"; }
stage "dependencies"
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
# Debug information as line tables only: enough for a backtrace with file and line, a quarter less
# compile time than full debug information; the package is stripped either way.
stage "build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build build -j "$jobs"
# The readers under the fuzzers, briefly (clang's libFuzzer with AddressSanitizer).
stage "fuzzers"
if [ -x scripts/fuzz.sh ] && command -v clang++ >/dev/null 2>&1; then
  bash scripts/fuzz.sh 20
fi
stage "tests"
ctest --test-dir build --output-on-failure -j "$jobs"
# The Debian package: built from this build, installed on this machine as a school's IT would install it,
# its desktop files validated, and the installed batch front end run on the installed example school.
stage "package"
(cd build && cpack -G DEB)
deb=$(ls -t build/sestavan_*.deb | head -n 1)
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb"
sestavan-cli --version
desktop-file-validate /usr/share/applications/org.sestavan.Sestavan.desktop
appstreamcli validate --no-net /usr/share/metainfo/org.sestavan.Sestavan.metainfo.xml
tryout=$(mktemp -d)
(cd "$tryout" && sestavan-cli generate /usr/share/sestavan/ejemplos/instituto.DAT --seed 1 -o instituto.R01 2>/dev/null)
test -s "$tryout/instituto.R01"
rm -rf "$tryout"
# The whole suite again under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, in a second
# build folder: lightly optimised and without debug information, so that the build stays short; the test
# programs' own code unoptimised (its optimisation took half of this build and the time of the runs is spent
# in the code under test); only the test programs and what they run are built, and the fuzzers do not run a
# second time. Undefined behaviour fails its test like a memory fault or a leak does.
stage "sanitizer build"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Release -DSESTAVAN_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g0 -DNDEBUG" -DSESTAVAN_TEST_CXX_FLAGS=-O0
cmake --build build-sanitize -j "$jobs" --target sestavan_tests
# Both builds list the same tests, so building less here never means testing less.
listed() { ctest --test-dir "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p' | sort; }
if ! diff <(listed build) <(listed build-sanitize); then
  echo "test.sh: the sanitizer build lists other tests than build/ (above)" >&2
  exit 1
fi
stage "sanitizer tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
stage "done"
