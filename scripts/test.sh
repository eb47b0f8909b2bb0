#!/usr/bin/env bash
# The test command: installs what is missing, checks the house rules (format, boundaries:
# scripts/check-rules.sh), builds and runs every test in the release preset, then again with
# AddressSanitizer + UndefinedBehaviorSanitizer (the asan preset), then the engine core's tests
# as a 32-bit program (the core32 preset), then fuzzes the file loaders for a bounded time
# (scripts/fuzz.sh).
# Exits non-zero on any failure; the last line sums it up.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root" || exit 1
# shellcheck source=scripts/preset.sh
source scripts/preset.sh

jobs="$(nproc)"
started=$SECONDS
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Sanitizer aborts must not leave core files behind.
ulimit -c 0 2>/dev/null || true

failures=()
results=()
timings=()

# cpu_now: CPU seconds (user + system) of everything this script has run so far. `times` must
# run in this shell, not in a $(...) subshell, which would count only its own children.
read_cpu() {
  times >"$work/times"
  cpu_now=$(awk 'NR == 2 { n = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); n += p[1] * 60 + p[2] }
                 printf "%.0f", n }' "$work/times")
}
# stage_begin; ...; stage_end NAME: prints and keeps the stage's wall and CPU time.
stage_begin() {
  stage_wall=$SECONDS
  read_cpu
  stage_cpu=$cpu_now
}
stage_end() {
  read_cpu
  local line="$1 $((SECONDS - stage_wall)) s ($((cpu_now - stage_cpu)) CPU-s)"
  echo "== time: $line"
  timings+=("$line")
}

finish() {
  local took=$((SECONDS - started))
  local detail
  detail="$(IFS=,; echo "${results[*]:-nothing ran}")"
  detail="${detail//,/, }"
  local times
  times="$(IFS=,; echo "${timings[*]:-}")"
  read_cpu
  echo "test.sh: times: ${times//,/, }; all $took s ($cpu_now CPU-s)"
  if [ ${#failures[@]} -eq 0 ]; then
    echo "test.sh: PASSED: $detail (${took}s)"
    exit 0
  fi
  local failed
  failed="$(IFS=,; echo "${failures[*]}")"
  echo "test.sh: FAILED (${failed//,/, }): $detail (${took}s)"
  exit 1
}

if ! bash scripts/install-deps.sh; then
  failures+=("dependencies")
  finish
fi

echo "== rules"
if bash scripts/check-rules.sh; then
  results+=("rules passed")
else
  failures+=("rules")
  results+=("rules failed")
fi

# run_preset NAME: configure, build, test. Returns 2 when the build itself failed.
run_preset() {
  local preset=$1
  echo "== $preset: configure"
  if ! configure_preset "$preset" "$work/$preset-configure.log"; then
    failures+=("$preset configure")
    results+=("$preset not configured")
    return 2
  fi
  echo "== $preset: build"
  stage_begin
  if ! cmake --build "build/$preset" -j "$jobs"; then
    failures+=("$preset build")
    results+=("$preset did not build")
    return 2
  fi
  stage_end "$preset build"
  echo "== $preset: test"
  stage_begin
  ctest --test-dir "build/$preset" --output-on-failure -j"$jobs" --no-tests=error --timeout 300 \
    2>&1 | tee "$work/$preset-ctest.log"
  local rc=${PIPESTATUS[0]}
  stage_end "$preset tests"
  local counts failed total
  counts="$(sed -n 's/.*tests passed, \([0-9]*\) tests* failed out of \([0-9]*\).*/\1 \2/p' \
    "$work/$preset-ctest.log" | tail -1)"
  if [ -n "$counts" ]; then
    read -r failed total <<<"$counts"
    results+=("$preset $((total - failed))/$total tests")
  else
    results+=("$preset no test count")
  fi
  if [ "$rc" -ne 0 ]; then
    failures+=("$preset tests")
    return 1
  fi
  return 0
}

run_preset release
if [ $? -ne 2 ]; then
  # Test binaries run at build time too (test discovery), so the sanitizer settings apply to both.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_preset asan
else
  results+=("asan skipped")
fi
unset ASAN_OPTIONS UBSAN_OPTIONS

# The core on a 32-bit target (as on 32-bit ARM phones): it links without SDL, so the machine's
# multilib compiler is all it needs.
run_preset core32

# Third stage: the file loaders under libFuzzer (clang, its own build in build/fuzz).
echo "== fuzz"
stage_begin
bash scripts/fuzz.sh
fuzz_rc=$?
stage_end "fuzz"
if [ "$fuzz_rc" -eq 0 ]; then
  results+=("fuzz passed")
else
  failures+=("fuzz")
  results+=("fuzz failed")
fi
finish
