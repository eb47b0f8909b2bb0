#!/usr/bin/env bash
# The house rules that check themselves: every C++ source is formatted as .clang-format says,
# game/ includes no third-party library header (it talks to the engine's own types), and nothing
# outside engine/ includes the engine's private headers (engine/src/).
# Exits non-zero on a violation and names the file and line.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root" || exit 1
failed=0

mapfile -t sources < <(find engine game app tools tests bench \( -name '*.cpp' -o -name '*.h' \) | sort)

echo "== rules: format (${#sources[@]} files)"
if ! printf '%s\0' "${sources[@]}" | xargs -0 -P "$(nproc)" -n 40 clang-format --dry-run --Werror; then
  echo "rules: sources not formatted; run clang-format -i on the files above"
  failed=1
fi

echo "== rules: boundaries"
# game/ sees the engine only: no SDL, Box2D, HarfBuzz, FreeType, FriBidi, SQLite or JSON library.
third_party='^\s*#\s*include\s*[<"](SDL[^">]*|SDL2/[^">]*|box2d/[^">]*|hb[^">]*|harfbuzz/[^">]*|ft2build\.h|freetype/[^">]*|fribidi[^">]*|sqlite3[^">]*|nlohmann/[^">]*)[">]'
if grep -rnE --include='*.cpp' --include='*.h' "$third_party" game; then
  echo "rules: game/ includes a third-party header (above); go through the engine"
  failed=1
fi
# Outside engine/, the engine is its public headers only.
private="$(cd engine/src && find . -name '*.h' | sed 's|^\./||' | sed 's/[.]/\\./g' | paste -sd '|')"
if grep -rnE --include='*.cpp' --include='*.h' "^\s*#\s*include\s*[<\"]([^\">]*engine/src/[^\">]*|(${private}))[\">]" \
    app game tools tests bench; then
  echo "rules: an engine-private header is included outside engine/ (above)"
  failed=1
fi

if [ "$failed" -ne 0 ]; then
  echo "rules: FAILED"
  exit 1
fi
echo "rules: passed"
