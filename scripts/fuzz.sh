#!/usr/bin/env bash
# Fuzzes the file loaders (scenes, templates, animator controllers, input scripts) with libFuzzer
# under AddressSanitizer + UndefinedBehaviorSanitizer, each for a bounded time, starting from the
# corpus in tests/fuzz/corpus/<target>/. Builds into build/fuzz with clang; only the fuzz targets
# and the libraries they link are built. Exits non-zero when a target crashes, leaks or trips a
# sanitizer; the reproducer is left in build/fuzz/findings/.
#   FUZZ_SECONDS (default 10) per target, FUZZ_TARGETS (default all four) to pick some.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root" || exit 1
build="build/fuzz"
seconds="${FUZZ_SECONDS:-10}"
targets=(${FUZZ_TARGETS:-scene template animator input})
jobs="$(nproc)"

echo "== fuzz: configure"
# No "function" check: with coverage on, clang 14 cannot assemble its prologue data in some
# files ("Cannot represent a difference across sections").
sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
mkdir -p "$build"
# -O0 with line tables only: half the build time of -O1 on two cores, readable stack traces.
if ! CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -gline-tables-only" -DQUILLARY_FUZZ=ON -DQUILLARY_BENCH=OFF -DQUILLARY_BATCH_SIZE=8 \
    "-DCMAKE_CXX_FLAGS=$sanitize" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
    >"$build/configure.log" 2>&1; then
  cat "$build/configure.log"
  echo "fuzz: FAILED (configure)"
  exit 1
fi

echo "== fuzz: build"
if ! cmake --build "$build" -j "$jobs" --target fuzz_loaders; then
  echo "fuzz: FAILED (build)"
  exit 1
fi

mkdir -p "$build/findings"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
failed=()
for t in "${targets[@]}"; do
  echo "== fuzz: $t for ${seconds}s"
  # Seeds stay untouched in the repo; what the run finds grows a scratch copy.
  work="$build/corpus/$t"
  mkdir -p "$work"
  if ! "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=16384 \
      -timeout=10 -print_final_stats=1 -artifact_prefix="$build/findings/$t-" \
      "$work" "tests/fuzz/corpus/$t" >"$build/$t.log" 2>&1; then
    tail -60 "$build/$t.log"
    failed+=("$t")
  else
    grep -E "^stat::number_of_executed_units|^Done" "$build/$t.log" | tr '\n' ' '
    echo
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: FAILED (${failed[*]}); reproducers in $build/findings/"
  exit 1
fi
echo "fuzz: PASSED (${targets[*]}, ${seconds}s each)"
