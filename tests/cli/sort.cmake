# The robot child plays the picture-sorting game until its win popup opens, and the tanween
# quiz for 3000 frames; the dumps show every picture sorted and the questions answered.
foreach(game Sorting Tanween)
  add_test(NAME quillary_autoplay_${game}
           COMMAND ${CMAKE_COMMAND} -DQUILLARY=$<TARGET_FILE:quillary> -DGAME=${game}
                   -DDUMP=${CMAKE_CURRENT_BINARY_DIR}/autoplay-${game}-dump.json
                   -DPREFS=${CMAKE_CURRENT_BINARY_DIR}/autoplay-${game}-prefs.db
                   -P ${CMAKE_CURRENT_LIST_DIR}/sort/CheckDump.cmake)
endforeach()
# A tap on the quiz's picture says its word again (a child who cannot read asks to hear it).
add_test(NAME quillary_tanween_picture_tap_says_the_word
         COMMAND ${CMAKE_COMMAND} -DQUILLARY=$<TARGET_FILE:quillary> -DGAME=TanweenTap
                 -DINPUT=${CMAKE_CURRENT_LIST_DIR}/sort/tanween-tap-picture.json
                 -DDUMP=${CMAKE_CURRENT_BINARY_DIR}/tanween-tap-dump.json
                 -DPREFS=${CMAKE_CURRENT_BINARY_DIR}/tanween-tap-prefs.db
                 -P ${CMAKE_CURRENT_LIST_DIR}/sort/CheckDump.cmake)
