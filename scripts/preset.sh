# shellcheck shell=bash
# Shared by test.sh and play.sh (sourced, not run): configure one CMake preset.
# configure_preset NAME LOGFILE: configures build/NAME; when an existing build folder cannot be
# reused (moved checkout, other generator, stale cache) it starts that folder afresh once.
configure_preset() {
  local preset=$1 log=$2
  if cmake --preset "$preset" >"$log" 2>&1; then
    return 0
  fi
  if [ -f "build/$preset/CMakeCache.txt" ]; then
    echo "configure of '$preset' failed with the existing build/$preset; configuring afresh"
    if cmake --preset "$preset" --fresh >"$log" 2>&1; then
      return 0
    fi
  fi
  cat "$log"
  return 1
}
