# The robot child plays the picture-sorting game until its win popup opens, and the tanween
# quiz for 3000 frames; the dumps show every picture sorted and the questions answered.
foreach(game Sorting Tanween)
  add_test(NAME quillary_autoplay_${game}
           COMMAND ${CMAKE_COMMAND} -DQUILLARY=$<TARGET_FILE:quillary> -DGAME=${game}
                   -DDUMP=${CMAKE_CURRENT_BINARY_DIR}/autoplay-${game}-dump.json
                   -DPREFS=${CMAKE_CURRENT_BINARY_DIR}/autoplay-${game}-prefs.db
                   -P ${CMAKE_CURRENT_LIST_DIR}/sort/CheckDump.cmake)
endforeach()
