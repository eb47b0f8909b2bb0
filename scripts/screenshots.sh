#!/usr/bin/env bash
# Headless screenshots of every screen, on its side (1280x720) and upright (800x1280), into a
# folder (docs/after by default): the menus, tracing at its start, half traced and finished,
# the letter's word being traced and finished, the parent gate, the classroom and each game
# mid-play; then the content's review sheets.
# Usage: scripts/screenshots.sh [build-dir] [out-dir]
set -euo pipefail
build=${1:-build/release}
out=${2:-docs/after}
q="$build/app/quillary"
mkdir -p "$out"
# A scratch store per run: screenshots never touch a child's own progress.
prefs_dir=$(mktemp -d)
trap 'rm -rf "$prefs_dir"' EXIT
shots=(
  "main|--scene Main --frames 120"
  "grid|--scene Letters --frames 120"
  "words|--scene LetterWords --letter 4 --frames 600"
  "tracing-start|--scene Game --letter 3 --frames 60"
  "tracing-half|--scene Game --letter 3 --autotrace --frames 70"
  "celebration|--scene Game --autotrace"
  "word|--scene Game --letter 11 --word --frames 60"
  "word-finished|--scene Game --letter 11 --word --autotrace"
  "parent-gate|--scene Main --frames 60 --call 10@Canvas/ParentButton:Button.Press"
  "classroom|--scene Classroom --frames 120"
  "balloons|--scene Balloons --autoplay --frames 300"
  "puzzle-pages|--scene PuzzleLevels --frames 120"
  "puzzle|--scene Puzzle --frames 120"
  "sorting|--scene Sorting --autoplay --frames 250"
  "tanween|--scene Tanween --autoplay --frames 75"
  "rope|--scene Rope --autoplay --frames 108"
  "snake|--scene Snake --autoplay --frames 300"
)
for shot in "${shots[@]}"; do
  name=${shot%%|*}
  read -r -a args <<<"${shot#*|}"
  for size in 1280x720 800x1280; do
    suffix=$([ "$size" = 800x1280 ] && echo "-portrait" || echo "")
    # A robot stopped mid-way says so and exits 1; the frame is still written.
    rm -f "$prefs_dir"/p.db*
    "$q" --headless --size "$size" --prefs "$prefs_dir/p.db" "${args[@]}" --screenshot "$out/$name$suffix.png" >/dev/null 2>&1 || true
    [ -s "$out/$name$suffix.png" ] || { echo "screenshots: no $out/$name$suffix.png"; exit 1; }
  done
done
# The review sheets the content build draws beside the content (every letter, every word picture).
for sheet in "$build"/review/*.png; do
  if [ -f "$sheet" ]; then cp "$sheet" "$out/"; fi
done
echo "screenshots: ${#shots[@]} screens, two sizes each, and the review sheets, in $out"
