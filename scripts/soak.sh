#!/usr/bin/env bash
# Soak run (not part of the test command): the robot child plays LETTERS letters (default 100,
# round the alphabet and again) headless. Resident memory grows while the first pass meets new
# letters (pictures, glyphs and tinted copies are cached), so the leak check compares the end of
# the first pass (letter 28, or SOAK_BASE) with the last letter: within 5 %. It also prints the
# figure after letter 10.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root" || exit 1
letters="${LETTERS:-100}"
build="${1:-build/release}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

if [ ! -x "$build/app/quillary" ]; then
  # shellcheck source=scripts/preset.sh
  source scripts/preset.sh
  bash scripts/install-deps.sh || exit 1
  configure_preset release "$work/configure.log" || exit 1
  cmake --build build/release -j "$(nproc)" --target quillary || exit 1
fi

"$build/app/quillary" --headless --autoplay --letters "$letters" --frames $((letters * 3000)) \
  --prefs "$work/prefs.db" --log "$work/soak.log" --fail-on-error >"$work/soak.out" 2>/dev/null
rc=$?
kb() { sed -n "s/.*autoplay: letter $1 done, resident memory \([0-9]*\) kB.*/\1/p" "$work/soak.out" | tail -1; }
base="${SOAK_BASE:-28}"
ten="$(kb 10)"
early="$(kb "$base")"
late="$(kb "$letters")"
if [ $rc -ne 0 ] || [ -z "$early" ] || [ -z "$late" ] || [ -z "$ten" ]; then
  echo "soak: FAILED: the run did not finish $letters letters cleanly (exit $rc)"
  grep -E "\[error\]" "$work/soak.log" | head -5
  exit 1
fi
growth="$(awk -v a="$early" -v b="$late" 'BEGIN { printf "%.1f", (b - a) * 100.0 / a }')"
echo "soak: $letters letters; resident memory after letter 10: $((ten / 1024)) MB, after letter $base: $((early / 1024)) MB, after letter $letters: $((late / 1024)) MB ($growth % since letter $base)"
awk -v g="$growth" 'BEGIN { exit (g > 5.0) ? 1 : 0 }' || { echo "soak: FAILED: more than 5 % growth"; exit 1; }
echo "soak: PASSED"
