# The rope game: the robot child cuts one wrong rope and then the target's, round after round,
# through the pointer, until the summary opens; its dump is checked with rope/rope-dump.jq.
add_test(NAME quillary_rope_autoplay
         COMMAND quillary --headless --scene Rope --autoplay --fail-on-error
                 --prefs ${CMAKE_CURRENT_BINARY_DIR}/rope-prefs.db
                 --dump ${CMAKE_CURRENT_BINARY_DIR}/rope-dump.json)
add_test(NAME quillary_rope_autoplay_dump
         COMMAND jq -e -f ${CMAKE_CURRENT_SOURCE_DIR}/cli/rope/rope-dump.jq ${CMAKE_CURRENT_BINARY_DIR}/rope-dump.json)
set_tests_properties(quillary_rope_autoplay_dump PROPERTIES DEPENDS quillary_rope_autoplay)
# On a phone, where the pointer is a touch, and on a portrait screen.
add_test(NAME quillary_rope_autoplay_mobile_portrait
         COMMAND quillary --headless --scene Rope --autoplay --mobile --size 800x1280 --fail-on-error
                 --prefs ${CMAKE_CURRENT_BINARY_DIR}/rope-mobile-prefs.db)

# The snake: the robot child watches, taps once to turn it round, and watches for ten seconds in
# all; its dump is checked with rope/snake-dump.jq.
add_test(NAME quillary_snake_autoplay
         COMMAND quillary --headless --scene Snake --autoplay --frames 600 --fail-on-error
                 --prefs ${CMAKE_CURRENT_BINARY_DIR}/snake-prefs.db
                 --dump ${CMAKE_CURRENT_BINARY_DIR}/snake-dump.json)
add_test(NAME quillary_snake_autoplay_dump
         COMMAND jq -e -f ${CMAKE_CURRENT_SOURCE_DIR}/cli/rope/snake-dump.jq ${CMAKE_CURRENT_BINARY_DIR}/snake-dump.json)
set_tests_properties(quillary_snake_autoplay_dump PROPERTIES DEPENDS quillary_snake_autoplay)
