# The robot child on the puzzle: it pages the level pages forward, picks a word, and drags each
# brick to its slot through the pointer (one wrong slot on the way) until the summary opens.
add_test(NAME quillary_puzzle_autoplay
         COMMAND quillary --headless --scene PuzzleLevels --autoplay --fail-on-error
                 --prefs ${CMAKE_CURRENT_BINARY_DIR}/puzzle-autoplay-prefs.db
                 --dump ${CMAKE_CURRENT_BINARY_DIR}/puzzle-autoplay-dump.json)
set_tests_properties(quillary_puzzle_autoplay PROPERTIES FIXTURES_SETUP puzzle_autoplay_dump)
# ...and the dump shows every slot filled and the summary popup open.
add_test(NAME quillary_puzzle_autoplay_dump
         COMMAND ${CMAKE_COMMAND} -DDUMP=${CMAKE_CURRENT_BINARY_DIR}/puzzle-autoplay-dump.json
                 -P ${CMAKE_CURRENT_LIST_DIR}/scripts/PuzzleDumpCheck.cmake)
set_tests_properties(quillary_puzzle_autoplay_dump PROPERTIES FIXTURES_REQUIRED puzzle_autoplay_dump)
