#!/usr/bin/env bash
# The benchmark command (not part of the test command): builds the release preset, runs every
# benchmark in build/release/bench/, measures start-up to the first rendered frame and the peak
# resident memory of headless runs, prints one table and writes it with the machine into
# docs/PERFORMANCE.md.
#   BENCH_FILTER: a --benchmark_filter regex for the Google Benchmark binaries (default all).
#   BENCH_MIN_TIME: --benchmark_min_time in seconds (default 0.2).
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root" || exit 1
# shellcheck source=scripts/preset.sh
source scripts/preset.sh

jobs="$(nproc)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

bash scripts/install-deps.sh || exit 1
echo "== bench: configure and build (release)"
configure_preset release "$work/configure.log" || exit 1
bench_targets=()
for src in bench/*.cpp; do bench_targets+=("$(basename "$src" .cpp)"); done
cmake --build build/release -j "$jobs" --target quillary "${bench_targets[@]}" || exit 1

results="$work/results.tsv"  # name <tab> figure <tab> unit <tab> budget (or -) <tab> note
: >"$results"

echo "== bench: benchmarks"
for exe in build/release/bench/*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  name="$(basename "$exe")"
  echo "-- $name"
  if ! "$exe" --benchmark_format=console --benchmark_out="$work/$name.json" --benchmark_out_format=json \
      --benchmark_min_time="${BENCH_MIN_TIME:-0.2}" ${BENCH_FILTER:+--benchmark_filter="$BENCH_FILTER"}; then
    printf '%s\t-\t-\t-\tFAILED to run\n' "$name" >>"$results"
    continue
  fi
  python3 - "$work/$name.json" >>"$results" <<'PY'
import json, re, sys
doc = json.load(open(sys.argv[1]))
# Budgets for benchmarks that do not state one with a budget_ms counter, by name.
by_name = [(r"TracingFrame.*Render|FrameUpdateRender", 4.0), (r"TracingFrame|FrameUpdate", 0.3)]
to_ms = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
for b in doc.get("benchmarks", []):
    if b.get("run_type") == "aggregate" or b.get("error_occurred"):
        if b.get("error_occurred"):
            print(f"{b['name']}\t-\t-\t-\tskipped: {b.get('error_message', '')}")
        continue
    ms = b["real_time"] * to_ms[b.get("time_unit", "ns")]
    budget = b.get("budget_ms") or next((ms_ for pat, ms_ in by_name if re.search(pat, b["name"])), None)
    notes = [f"{k}={b[k]:g}" for k in sorted(b) if k == "allocs_per_frame"]
    figure = f"{ms:.4f}" if ms < 1 else f"{ms:.2f}"
    print(f"{b['name']}\t{figure}\tms\t{budget if budget else '-'}\t{' '.join(notes)}")
PY
done

app=build/release/app/quillary
prefs="$work/prefs.db"

echo "== bench: start-up to the first rendered frame (Main, headless)"
startup=()
for _ in $(seq 1 11); do
  ms="$("$app" --headless --scene Main --frames 1 --report-startup --prefs "$prefs" 2>/dev/null |
        sed -n 's/^startup: first frame rendered after \([0-9.]*\) ms$/\1/p')"
  [ -n "$ms" ] && startup+=("$ms")
done
if [ ${#startup[@]} -gt 0 ]; then
  median="$(printf '%s\n' "${startup[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')"
  printf 'first frame, headless (Main, median of %d)\t%s\tms\t150\t\n' "${#startup[@]}" "$median" >>"$results"
else
  printf 'first frame, headless (Main)\t-\t-\t150\tno figure reported\n' >>"$results"
fi
if command -v xvfb-run >/dev/null; then
  echo "== bench: start-up to the first presented frame (Main, window under Xvfb)"
  windowed=()
  for _ in $(seq 1 5); do
    ms="$(SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x720x24" \
          "$app" --scene Main --frames 2 --report-startup --prefs "$prefs" 2>/dev/null |
          sed -n 's/^startup: first frame rendered after \([0-9.]*\) ms$/\1/p')"
    [ -n "$ms" ] && windowed+=("$ms")
  done
  if [ ${#windowed[@]} -gt 0 ]; then
    median="$(printf '%s\n' "${windowed[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')"
    printf 'first frame, window under Xvfb (Main, median of %d)\t%s\tms\t150\t\n' "${#windowed[@]}" "$median" >>"$results"
  fi
fi

if command -v xvfb-run >/dev/null; then
  echo "== bench: CPU of a 10 s idle window under Xvfb (nothing touched)"
  # The menu plays its music (the first-run setting), which keeps the sound device running; with
  # the parent's music switch off nothing sounds and the device sleeps.
  quiet="$work/prefs-music-off.db"
  "$app" --headless --scene Main --frames 1 --prefs "$quiet" --pref music_on=0 >/dev/null 2>&1
  for row in Main Main-music-off Game; do
    scene="${row%%-*}"; rowprefs="$prefs"
    [ "$row" = Main-music-off ] && rowprefs="$quiet"
    pct="$(SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
      "$0" --scene "$1" --prefs "$2" >/dev/null 2>&1 & pid=$!
      sleep 2; a=$(awk "{print \$14+\$15}" /proc/$pid/stat)
      sleep 10; b=$(awk "{print \$14+\$15}" /proc/$pid/stat)
      kill $pid; wait $pid 2>/dev/null
      awk -v a="$a" -v b="$b" -v hz="$(getconf CLK_TCK)" "BEGIN {printf \"%.1f\", 100 * (b - a) / hz / 10}"' \
      "$app" "$scene" "$rowprefs")"
    case "$row" in
      Main) what="still main menu, its music playing"; budget=1 ;;
      Main-music-off) what="still main menu, music switched off"; budget=1 ;;
      *) what="tracing screen, hand guiding"; budget=12 ;;
    esac
    printf 'idle window CPU, %s (%s, 10 s, all threads)\t%s\t%% of a core\t%s\t\n' "$what" "$scene" "${pct:--}" "$budget" >>"$results"
  done
fi

echo "== bench: content size"
if [ -d build/release/content ]; then
  mb="$(du -sb build/release/content | awk '{printf "%.1f", $1 / 1048576}')"
  printf 'content size (build/release/content)\t%s\tMB\t8\t\n' "$mb" >>"$results"
fi

echo "== bench: peak resident memory of headless runs"
# Every scene, a minute of play with a finger dragging across it.
steps="$work/drag.json"
python3 - "$steps" <<'PY'
import json, math, sys
steps = [{"frame": 1, "down": [960, 540]}]
for f in range(2, 3600, 2):
    a = f * 0.03
    steps.append({"frame": f, "move": [960 + 500 * math.cos(a), 540 + 300 * math.sin(a)]})
    if f % 240 == 0:
        steps += [{"frame": f, "up": [960, 540]}, {"frame": f + 1, "down": [960, 540]}]
json.dump(steps, open(sys.argv[1], "w"))
PY
scenes="$(for d in build/release/content/scenes content/scenes; do ls "$d"/*.json 2>/dev/null; done |
          xargs -rn1 basename | sed 's/\.json$//' | sort -u)"
for scene in $scenes; do
  python3 - "$app" "$scene" "$steps" "$prefs" >>"$results" <<'PY'
import resource, subprocess, sys
app, scene, steps, prefs = sys.argv[1:]
rc = subprocess.call([app, "--headless", "--scene", scene, "--frames", "3600", "--input", steps,
                      "--prefs", prefs], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
peak_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024.0
note = "" if rc == 0 else f"exit code {rc}"
print(f"peak memory, headless {scene} (3600 frames)\t{peak_mb:.1f}\tMB\t120\t{note}")
PY
done

# A robot child playing every letter from the main menu, when the runner can.
if "$app" --help 2>/dev/null | grep -q -- "--autoplay"; then
  python3 - "$app" "$prefs" >>"$results" <<'PY'
import resource, subprocess, sys
app, prefs = sys.argv[1:]
rc = subprocess.call([app, "--headless", "--scene", "Main", "--autoplay", "--letters", "28",
                      "--frames", "1000000", "--prefs", prefs],
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
peak_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024.0
note = "" if rc == 0 else f"exit code {rc}"
print(f"peak memory, --autoplay over 28 letters\t{peak_mb:.1f}\tMB\t120\t{note}")
PY
fi

# The same robot in a real window under Xvfb (real time: about 8 minutes), beside the headless
# figure; the window's peak should stay within 1.3 times the headless one.
if command -v xvfb-run >/dev/null && [ -x /usr/bin/time ] && "$app" --help 2>/dev/null | grep -q -- "--autoplay"; then
  echo "== bench: peak memory of the 28-letter robot run in a window (real time)"
  kb="$(SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x720x24" /usr/bin/time -f 'maxrss %M' \
        "$app" --scene Main --autoplay --letters 28 --prefs "$work/window-prefs.db" 2>&1 >/dev/null |
        sed -n 's/^maxrss \([0-9]*\)$/\1/p')"
  if [ -n "$kb" ]; then
    awk -v kb="$kb" 'BEGIN {printf "peak memory, --autoplay over 28 letters in a window (Xvfb)\t%.1f\tMB\t120\t\n", kb / 1024}' >>"$results"
    # Beside the headless run of the same robot, measured minutes apart on the same machine.
    headless="$(sed -n 's/^peak memory, --autoplay over 28 letters\t\([0-9.]*\)\t.*/\1/p' "$results" | tail -1)"
    if [ -n "$headless" ]; then
      awk -v kb="$kb" -v h="$headless" 'BEGIN {printf "window peak / headless peak, --autoplay over 28 letters\t%.2f\ttimes\t1.3\theadless %.1f MB\n", kb / 1024 / h, h}' >>"$results"
    fi
  fi
fi

# The table, with a verdict where a budget applies.
table="$work/table.md"
python3 - "$results" >"$table" <<'PY'
import sys
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1]) if line.strip()]
print("| benchmark | figure | budget | verdict | note |")
print("|---|---:|---:|---|---|")
for name, figure, unit, budget, note in rows:
    shown = f"{figure} {unit}" if figure != "-" else "-"
    verdict = ""
    if budget != "-" and figure != "-":
        verdict = "within" if float(figure) < float(budget) else "**over**"
    print(f"| {name} | {shown} | {'-' if budget == '-' else budget + ' ' + (unit if unit != '-' else '')} | {verdict} | {note} |")
PY

cpu="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
mem="$(awk '/^MemTotal/ {printf "%.1f GB", $2 / 1048576}' /proc/meminfo)"
commit="$(git rev-parse --short HEAD 2>/dev/null || echo unknown)"
{
  echo "# Performance"
  echo
  echo "Written by \`scripts/bench.sh\` (do not edit by hand). Budgets: a frame update under 0.3 ms,"
  echo "update + render under 4 ms, first frame under 150 ms, peak memory under 120 MB."
  echo "Benchmarks state their own budget with a \`budget_ms\` counter; \`allocs_per_frame\` comes from"
  echo "the counting allocator in \`bench/scene_bench.cpp\`. Without a counter, a tracing frame's budget"
  echo "follows from its name (TracingFrame: 0.3 ms update; with Render: 4 ms)."
  echo
  echo "First frame: \`quillary --report-startup\`, from the program's static initialisation to the first"
  echo "frame drawn (headless: into the offscreen target; window: after the first present). The"
  echo "dynamic loader's own work before that is about 1.5 ms (LD_DEBUG=statistics). Without a GPU"
  echo "device the window uses SDL's software renderer (\`--renderer auto\`): a GL renderer there is"
  echo "Mesa's CPU rasteriser and costs 90 ms of library loading before the first frame. Peak memory:"
  echo "the maximum resident set of a headless run of each scene, a minute of play with a finger"
  echo "dragging."
  echo
  echo "Allocations per frame: the scene rows drag a finger in circles after 900 frames of warm-up;"
  echo "\`BM_GameFrameWhileRobotTraces\` counts the game's own frames (not the robot's) while the robot"
  echo "child traces the letter again and again, the first frame of each fresh letter left out."
  echo "What still allocates there happens on events, not on every frame; see the note under the"
  echo "table."
  echo
  echo "Machine: $(nproc) cores, $cpu, $mem memory; $(uname -sr); commit $commit; $(date -u '+%Y-%m-%d %H:%M UTC')."
  echo
  cat "$table"
  echo
  echo "Where the remaining allocations come from (a backtrace in the counting allocator): none on"
  echo "every frame. They come with events: a letter finished (the celebration's list of letters, its"
  echo "animation events, a sound slot the first time two sounds overlap), a picture drawn for the"
  echo "first time or a quad settling at a new size (the renderer keeps a stretched or tinted copy),"
  echo "and a delayed call whose name is longer than the 15 characters a string holds in place."
  echo
  echo "Idle window CPU while tracing (the hand guiding, nobody touching; software renderer under Xvfb,"
  echo "on a loaded machine): 38-45 % of a core when every changed frame was drawn whole, 4.6-5.0 % now"
  echo "that the window redraws only the part that changed (the hand and the fill it demonstrates, about"
  echo "100x360 pixels) onto the pixels it kept and sends only that rectangle to the screen. Most of the"
  echo "old cost was SDL blending each triangle through a scratch surface and the page faults of those"
  echo "surfaces; and the slate now draws from its stretched copy (two requests hashed to one slot of the"
  echo "renderer's table of recent requests kept resetting each other, so SDL stretched the board anew on"
  echo "every frame)."
  echo
  echo "Window memory (the 28-letter robot run in a window under Xvfb at 1280x720, software renderer,"
  echo "on a loaded machine; the letter lines of \`--autoplay\` print the allocator's figures): 178.8 MB"
  echo "peak before the window's memory was bounded, about 145 MB with the fixed mmap threshold, the"
  echo "copy caps and the atlas trim, 86-90 MB at the stop before this one, about 72 MB now. What went:"
  echo "the letter catalogue kept every word picture it had shown (about 28 MB after one pass round the"
  echo "alphabet, twice that in a window with the renderer's copies; the headless peak fell from 65 to"
  echo "39 MB with it); a window keeps one copy of each picture (the CPU pixels go after the upload and"
  echo "are decoded again from the file on a later need); a tinted copy covers only the block its"
  echo "triangles read (a coloured word costs kilobytes, not a whole glyph page); tinted and stretched"
  echo "copies are made in place from the window's own copy, with no scratch buffer; glyph pages are"
  echo "512 pixels (1 MB, allocated whole, up to two kept across scenes; 1024-pixel pages had held"
  echo "4 MB each mostly empty, twice in a window): 92 to 84 MB in the window and 38 to 35 MB headless"
  echo "(one run of each variant side by side; screenshots byte-identical); tinted and stretched copies"
  echo "hold two screens' worth each instead of three (below): 84 to 76 MB; two glyph pages kept across scenes instead of four: 72 MB."
  echo
  echo "What a window holds beyond a headless run, which draws nothing and so holds no renderer state:"
  echo "the tinted and stretched copies (up to 7 MB each at 1280x720), the renderer's copy of each glyph"
  echo "page in use (1 MB each), the window's own image (3.6 MB of shared memory), SDL's and X11's own"
  echo "allocations (about 5 MB more heap). Those copies are the software renderer's speed caches: SDL"
  echo "stretches and modulates each such draw many times slower than it copies one. So the window's"
  echo "peak is about 2.1 times the headless one, over the 1.3 times set when the headless peak was"
  echo "67 MB (which meant about 87 MB): within 1.3 times today's 35 MB would leave about 10 MB for all"
  echo "of the above, less than the window's image and one screen of copies. Flat in the window"
  echo "(\`--autoplay --letters 100\` under Xvfb, the soak's window-letters leg, two runs): single"
  echo "letter lines swing 54-73 MB with what is on screen, so the soak compares whole rounds of the"
  echo "alphabet: means of 62.8, 64.3, 64.7 MB over rounds 1-3, letters 73-100 +1.4 % over round 2."
  echo
  echo "Copy budgets (28-letter window runs side by side, one each, peak resident size and the pixels"
  echo "drawn over the run): three screens 84.4 MB and 8,507 Mpx; two screens 76.4 MB and 8,880 Mpx"
  echo "(+4 %); one and a half 73.3 MB and 9,925 Mpx (+17 %); one screen (the 4 MB floor) 71.8 MB and"
  echo "16,356 Mpx (+92 %). Until a copy taken away redrew only where the frame on screen drew from it,"
  echo "every such eviction redrew the whole window, and two screens had cost thirty times the whole"
  echo "redraws of three; now no eviction redraws the whole window, and the budget is two screens."
  echo
  echo "Sound: \`BM_DecodeClip\` is a clip's whole decode, \`BM_FirstPlayOnTheFrame\` what the frame that"
  echo "first plays a spoken clip pays (its length read from the Ogg pages; the decode itself runs on the"
  echo "mixer's decoder thread, and a scene's own clips are loaded while it loads). The idle rows: with the"
  echo "menu's music playing the sound device runs (mixing and the Ogg stream); with the music switched"
  echo "off nothing sounds, the device sleeps after two seconds and its thread is gone. The sound thread"
  echo "of the music row, measured apart (its own CPU time over 10 s, median of 5, silent driver under"
  echo "Xvfb): 0.83 % of a core with the music at Vorbis quality 3, 0.55 % at quality -1 as it ships; of"
  echo "that about 0.35 % is the thread waking for each 1024-frame buffer (43 times a second) with"
  echo "nothing to decode, the rest the Ogg stream. The music is mono at the device's rate, so nothing"
  echo "is resampled (a 22050 Hz encoding decodes in half the time but its resampler costs more)."
} >docs/PERFORMANCE.md

echo
cat "$table"
echo
echo "bench.sh: written to docs/PERFORMANCE.md"
