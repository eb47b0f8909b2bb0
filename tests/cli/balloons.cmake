# The robot child pops balloons through the pointer (one wrong pop on the way) until the
# summary opens; the dump then shows the goal reached, the popup open, no balloon left and both
# the right and the wrong sound.
add_test(NAME quillary_balloons_autoplay
         COMMAND quillary --headless --scene Balloons --autoplay --fail-on-error
                 --prefs ${CMAKE_CURRENT_BINARY_DIR}/balloons-prefs.db
                 --dump ${CMAKE_CURRENT_BINARY_DIR}/balloons-dump.json)
add_test(NAME quillary_balloons_autoplay_dump
         COMMAND ${CMAKE_COMMAND} -DDUMP=${CMAKE_CURRENT_BINARY_DIR}/balloons-dump.json
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/cli/balloons/check-dump.cmake)
set_tests_properties(quillary_balloons_autoplay_dump PROPERTIES DEPENDS quillary_balloons_autoplay)
# The same on a phone, where the pointer is a touch.
add_test(NAME quillary_balloons_autoplay_mobile
         COMMAND quillary --headless --scene Balloons --autoplay --mobile --fail-on-error
                 --prefs ${CMAKE_CURRENT_BINARY_DIR}/balloons-mobile-prefs.db)
# A tap on the target's card speaks the letter again.
add_test(NAME quillary_balloons_card_speaks
         COMMAND quillary --headless --scene Balloons --frames 130 --fail-on-error
                 --input ${CMAKE_CURRENT_SOURCE_DIR}/cli/balloons/tap-card.json
                 --prefs ${CMAKE_CURRENT_BINARY_DIR}/balloons-card-prefs.db
                 --dump ${CMAKE_CURRENT_BINARY_DIR}/balloons-card-dump.json)
add_test(NAME quillary_balloons_card_speaks_dump
         COMMAND ${CMAKE_COMMAND} -DDUMP=${CMAKE_CURRENT_BINARY_DIR}/balloons-card-dump.json
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/cli/balloons/check-card.cmake)
set_tests_properties(quillary_balloons_card_speaks_dump PROPERTIES DEPENDS quillary_balloons_card_speaks)
