#!/bin/bash
# Plays the app in a real window under Xvfb. First a real X click on the main menu's games
# button opens the classroom; then real X clicks go from the main menu to the grid, the letter
# alif, its words and the tracing scene; the robot child traces the letter and the window closes
# once the celebration popup is open. Needs xvfb and xdotool.
# Usage: scripts/click-through.sh [build-dir]   (exit 0 when both dumps show where they went)
set -u
build=${1:-build}
bin="$build/app/quillary"
out=$(mktemp -d)
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x720x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$out"' EXIT
export DISPLAY=$display
sleep 1
click() { xdotool mousemove "$1" "$2"; sleep 0.1; xdotool click 1; sleep "$3"; }

# The games button: the classroom is open when the window closes after its frames.
"$bin" --frames 480 --prefs "$out/prefs.db" --log "$out/games-log.txt" --dump "$out/games.json" 2>/dev/null &
app=$!
sleep 3
click 420 400 1   # the games button, left of the big trace button
for _ in $(seq 1 30); do kill -0 $app 2>/dev/null || break; sleep 1; done
kill $app 2>/dev/null
wait $app
python3 - "$out/games.json" "$out/games-log.txt" <<'PY' || exit 1
import json, sys
d = json.load(open(sys.argv[1]))
errors = [l for l in open(sys.argv[2]) if "[error]" in l]
print("games button: scene", d["activeScene"], len(errors), "errors")
sys.exit(0 if d["activeScene"] == "Classroom" and not errors else 1)
PY

"$bin" --autotrace --prefs "$out/prefs.db" --log "$out/log.txt" --dump "$out/dump.json" 2>/dev/null &
app=$!
sleep 4
click 787 400 3   # trace letters
click 1108 185 3  # alif, the top-right item of the grid
sleep 20          # the letter speaks, then the word cards one by one
click 93 267 4    # next: the tracing scene
for _ in $(seq 1 60); do kill -0 $app 2>/dev/null || break; sleep 1; done
kill $app 2>/dev/null
wait $app
python3 - "$out/dump.json" "$out/log.txt" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
errors = [l for l in open(sys.argv[2]) if "[error]" in l]
popup = any(o["path"] == "Canvas/CelebrationPopup" and o["active"] for o in d["objects"])
print("scene", d["activeScene"], "popup open" if popup else "no popup", len(errors), "errors")
sys.exit(0 if d["activeScene"] == "Game" and popup and not errors else 1)
PY
