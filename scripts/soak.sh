#!/usr/bin/env bash
# Soak run (not part of the test command), three legs:
#  1. letters: the robot child plays LETTERS letters (default 100, round the alphabet and again)
#     headless. Resident memory grows while the first pass meets new letters (pictures, glyphs
#     and tinted copies are cached), so the leak check compares the end of the first pass
#     (letter 28, or SOAK_BASE) with the last letter: within 5 %.
#  2. games: the tour of every game in the classroom, ROUNDS times (default 10), headless. Each
#     round's figure is taken back in the main menu with every game closed, where anything a game
#     leaks stays (the highest figure after a game of the round is printed beside it). The games
#     pick their words and pictures at random, so one round meets only part of their content: the
#     base is the highest of the first GAMES_BASE rounds (default 2), and no later round may pass
#     it by 5 %.
#  3. window (SOAK_WINDOW=1, under Xvfb, real time): the same games tour in a window for
#     WINDOW_ROUNDS rounds (default 3), checked the same way, and WINDOW_LETTERS letters (default
#     100, about half an hour). A window's letter lines vary with what is on screen at that
#     moment (a few MB either way), so its letters compare the mean line of the second round
#     (letters 29-56) with the mean of the last 28 letters: within 5 %.
# SOAK_LEGS picks legs (default "letters games", plus "window" with SOAK_WINDOW=1; "window" is
# "window-games window-letters").
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root" || exit 1
letters="${LETTERS:-100}"
rounds="${ROUNDS:-10}"
window_rounds="${WINDOW_ROUNDS:-3}"
window_letters="${WINDOW_LETTERS:-100}"
legs="${SOAK_LEGS:-letters games${SOAK_WINDOW:+ window}}"
# "window" alone stands for both window legs (a substitution would also hit "window-letters").
expanded=""
for leg in $legs; do
  if [ "$leg" = window ]; then expanded+=" window-games window-letters"; else expanded+=" $leg"; fi
done
legs="${expanded# }"
base_rounds="${GAMES_BASE:-2}"
for n in "$rounds" "$window_rounds"; do
  if [ "$n" -le "$base_rounds" ]; then
    echo "soak: ROUNDS and WINDOW_ROUNDS must be more than GAMES_BASE ($base_rounds)"
    exit 2
  fi
done
build="${1:-build/release}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy

if [ ! -x "$build/app/quillary" ]; then
  # shellcheck source=scripts/preset.sh
  source scripts/preset.sh
  bash scripts/install-deps.sh || exit 1
  configure_preset release "$work/configure.log" || exit 1
  cmake --build build/release -j "$(nproc)" --target quillary || exit 1
fi
app="$build/app/quillary"
failed=0

# kB after `what` number `n` ("letter" or "round") in output file $1.
kb() { sed -n "s/.*autoplay: $2 $3 done.*resident memory \([0-9]*\) kB.*/\1/p" "$1" | tail -1; }

# Highest end-of-round figure of rounds FIRST..LAST in output file $1.
peak() {
  sed -n "s/.*autoplay: round \([0-9]*\) done.*resident memory \([0-9]*\) kB.*/\1 \2/p" "$1" |
    awk -v a="$2" -v b="$3" '$1 >= a && $1 <= b && $2 > m { m = $2 } END { if (m) print m }'
}

# unfinished NAME LAST WHAT RC: a run that ended early or without its figures.
unfinished() {
  echo "soak $1: FAILED: the run did not finish $2 $3s cleanly (exit $4)"
  grep -E "\[error\]" "$work/$1.log" 2>/dev/null | head -5
  failed=1
}

# growth EARLY LATE: the percentage from one figure to the other.
growth() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) * 100.0 / a }'; }

# judge NAME GROWTH: more than 5 % fails the leg.
judge() {
  if awk -v g="$2" 'BEGIN { exit (g > 5.0) ? 0 : 1 }'; then
    echo "soak $1: FAILED: more than 5 % growth"
    failed=1
  fi
}

# check_rounds NAME OUT RC ROUNDS: the base is the first GAMES_BASE rounds, the rest stay within 5 %.
check_rounds() {
  local name="$1" out="$2" rc="$3" last="$4" base="${GAMES_BASE:-2}"
  local early late
  early="$(peak "$out" 1 "$base")"
  late="$(peak "$out" $((base + 1)) "$last")"
  if [ "$rc" -ne 0 ] || [ -z "$early" ] || [ -z "$late" ] || [ -z "$(kb "$out" round "$last")" ]; then
    unfinished "$name" "$last" round "$rc"
    return
  fi
  local grew games
  grew="$(growth "$early" "$late")"
  games="$(sed -n "s/.*autoplay: round $last done, \([0-9]*\) games.*/\1/p" "$out")"
  local high
  high="$(sed -n "s/.*highest in the round \([0-9]*\) kB.*/\1/p" "$out" | sort -n | tail -1)"
  echo "soak $name: $last rounds, $games games; resident memory back in the menu, highest in rounds 1-$base:" \
    "$((early / 1024)) MB, in rounds $((base + 1))-$last: $((late / 1024)) MB ($grew %);" \
    "highest after any game: $((high / 1024)) MB"
  judge "$name" "$grew"
}

# check NAME OUT RC WHAT BASE LAST: prints the figures and the verdict of one run.
check() {
  local name="$1" out="$2" rc="$3" what="$4" base="$5" last="$6"
  local early late
  early="$(kb "$out" "$what" "$base")"
  late="$(kb "$out" "$what" "$last")"
  if [ "$rc" -ne 0 ] || [ -z "$early" ] || [ -z "$late" ]; then
    unfinished "$name" "$last" "$what" "$rc"
    return
  fi
  local grew
  grew="$(growth "$early" "$late")"
  echo "soak $name: $last ${what}s; resident memory after $what $base: $((early / 1024)) MB, after $what $last:" \
    "$((late / 1024)) MB ($grew % since $what $base)"
  judge "$name" "$grew"
}

# check_letter_rounds NAME OUT RC BASE LAST: the mean letter line of the second round (letters
# BASE+1 to 2*BASE, after the first met every letter) against the mean of the last BASE letters.
# Each round holds every letter once, so what is on screen averages out.
check_letter_rounds() {
  local name="$1" out="$2" rc="$3" base="$4" last="$5"
  if [ "$last" -lt $((3 * base)) ]; then
    echo "soak $name: FAILED: $last letters are too few to compare rounds of $base (at least $((3 * base)))"
    failed=1
    return
  fi
  local lines early late
  lines="$(sed -n "s/.*autoplay: letter \([0-9]*\) done.*resident memory \([0-9]*\) kB.*/\1 \2/p" "$out")"
  early="$(awk -v a=$((base + 1)) -v b=$((2 * base)) '$1 >= a && $1 <= b { s += $2; n++ }
    END { if (n == b - a + 1) printf "%.0f", s / n }' <<<"$lines")"
  late="$(awk -v a=$((last - base + 1)) -v b="$last" '$1 >= a && $1 <= b { s += $2; n++ }
    END { if (n == b - a + 1) printf "%.0f", s / n }' <<<"$lines")"
  if [ "$rc" -ne 0 ] || [ -z "$early" ] || [ -z "$late" ]; then
    unfinished "$name" "$last" letter "$rc"
    return
  fi
  local grew
  grew="$(growth "$early" "$late")"
  echo "soak $name: $last letters; mean resident memory at a letter's end over letters $((base + 1))-$((2 * base)):" \
    "$((early / 1024)) MB, over letters $((last - base + 1))-$last: $((late / 1024)) MB ($grew %)"
  judge "$name" "$grew"
}

for leg in $legs; do
  case "$leg" in
    letters)
      SDL_VIDEODRIVER=dummy "$app" --headless --autoplay --letters "$letters" --frames $((letters * 3000)) \
        --prefs "$work/letters.db" --log "$work/letters.log" --fail-on-error >"$work/letters.out" 2>/dev/null
      check letters "$work/letters.out" $? letter "${SOAK_BASE:-28}" "$letters"
      ;;
    games)
      SDL_VIDEODRIVER=dummy "$app" --headless --autoplay --games --rounds "$rounds" \
        --prefs "$work/games.db" --log "$work/games.log" --fail-on-error >"$work/games.out" 2>/dev/null
      check_rounds games "$work/games.out" $? "$rounds"
      ;;
    window-games)
      if ! command -v xvfb-run >/dev/null; then
        echo "soak $leg: FAILED: xvfb-run is not installed"
        failed=1
        continue
      fi
      SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x720x24" "$app" --autoplay --games --rounds "$window_rounds" \
        --prefs "$work/window-games.db" --log "$work/window-games.log" --fail-on-error \
        >"$work/window-games.out" 2>/dev/null
      check_rounds window-games "$work/window-games.out" $? "$window_rounds"
      ;;
    window-letters)
      if ! command -v xvfb-run >/dev/null; then
        echo "soak $leg: FAILED: xvfb-run is not installed"
        failed=1
        continue
      fi
      SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x720x24" "$app" --autoplay --letters "$window_letters" \
        --prefs "$work/window-letters.db" --log "$work/window-letters.log" \
        --fail-on-error >"$work/window-letters.out" 2>/dev/null
      check_letter_rounds window-letters "$work/window-letters.out" $? "${SOAK_BASE:-28}" "$window_letters"
      ;;
    *)
      echo "soak: unknown leg '$leg' (letters, games, window, window-games, window-letters)"
      failed=1
      ;;
  esac
done

[ "$failed" -eq 0 ] && echo "soak: PASSED ($legs)" || echo "soak: FAILED"
exit "$failed"
