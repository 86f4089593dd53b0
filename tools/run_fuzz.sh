#!/usr/bin/env bash
# Build the libFuzzer target over the exports (fuzz/) with clang and the fuzzer, address and
# undefined-behaviour sanitizers, and run it for a bounded time from the committed seed corpus.
#
#   tools/run_fuzz.sh [SECONDS] [BUILD_DIR]      (defaults: 60, build-fuzz)
#
# The committed corpus fuzz/corpus/ is read only; new inputs go to BUILD_DIR/corpus. A finding
# (a crash, a sanitizer report, an undocumented status) leaves its input in BUILD_DIR/findings.
# Exit status: 0 the run ended without a finding, 1 a finding or a failed build, 77 clang or its
# fuzzer run-time is not available (nothing was run).
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
out=${2:-build-fuzz}
jobs=$(nproc 2>/dev/null || echo 2)

cxx=""
for c in clang++ clang++-14; do
  if command -v "$c" >/dev/null 2>&1; then cxx=$(command -v "$c"); break; fi
done
if [ -z "$cxx" ]; then
  echo "fuzz: SKIPPED: clang++ is not installed"
  exit 77
fi
probe=$(mktemp -d)
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
  > "$probe/probe.cpp"
if ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
  rm -rf "$probe"
  echo "fuzz: SKIPPED: $cxx cannot link -fsanitize=fuzzer,address,undefined (no libclang-rt dev package)"
  exit 77
fi
rm -rf "$probe"

mkdir -p "$out"
if ! CXX="$cxx" cmake -S fuzz -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$out/configure.log" 2>&1; then
  cat "$out/configure.log"
  echo "fuzz: FAIL: the fuzz target did not configure"
  exit 1
fi
if ! cmake --build "$out" -j"$jobs" >"$out/build.log" 2>&1; then
  tail -50 "$out/build.log"
  echo "fuzz: FAIL: the fuzz target did not build"
  exit 1
fi

mkdir -p "$out/corpus" "$out/findings"
log="$out/fuzz.log"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$out/fuzz_exports" "$out/corpus" fuzz/corpus -max_total_time="$seconds" -max_len=512 \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/findings/" \
  >"$log" 2>&1
status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
if [ "$status" -ne 0 ]; then
  grep -v '^#' "$log" | tail -60
  echo "fuzz: FAIL: a finding after ${runs:-?} executions; the input is in $out/findings/"
  exit 1
fi
grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' "$log" | tail -2
echo "fuzz: ${runs:-0} executions in ${seconds} s without a finding"
exit 0
