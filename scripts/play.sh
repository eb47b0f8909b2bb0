#!/usr/bin/env bash
# The play command: installs what is missing, builds the game (release preset) and starts it.
# Arguments go to the game unchanged.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# shellcheck source=scripts/preset.sh
source scripts/preset.sh

bash scripts/install-deps.sh
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
configure_preset release "$log"
cmake --build build/release -j "$(nproc)" --target quillary
rm -f "$log"
trap - EXIT
exec build/release/app/quillary "$@"
