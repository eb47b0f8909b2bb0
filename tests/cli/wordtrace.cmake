# --word: the tracing scene starts on the letter's short word, and the robot traces it to the
# word's own popup, headless and in a window; a letter without such a word is refused.
set(word_check ${CMAKE_CURRENT_SOURCE_DIR}/cli/scripts/ExpectRun.cmake)
set(word_dir ${CMAKE_CURRENT_BINARY_DIR}/wordtrace)
file(MAKE_DIRECTORY ${word_dir})

add_test(NAME quillary_word_autotrace
         COMMAND ${CMAKE_COMMAND}
                 "-DCOMMAND=$<TARGET_FILE:quillary>;--headless;--scene;Game;--letter;3;--word;--autotrace;--fail-on-error;--prefs;${word_dir}/p.db;--dump;${word_dir}/d.json"
                 -DFILE=${word_dir}/d.json "-DFILE_MATCHES=\"popup\": {[ \n]*\"path\": \"Canvas/WordPopup\"" -P ${word_check})
add_test(NAME quillary_word_refused_without_a_short_word
         COMMAND ${CMAKE_COMMAND}
                 "-DCOMMAND=$<TARGET_FILE:quillary>;--headless;--scene;Game;--letter;10;--word;--autotrace;--prefs;${word_dir}/none.db"
                 -DCODE=2 "-DOUTPUT=--word: letter 10 .* has no word of two or three letters" -P ${word_check})
add_test(NAME quillary_word_refused_outside_the_tracing_scene
         COMMAND ${CMAKE_COMMAND}
                 "-DCOMMAND=$<TARGET_FILE:quillary>;--headless;--scene;Letters;--word;--prefs;${word_dir}/scene.db"
                 -DCODE=2 "-DOUTPUT=--word: the scene 'Letters' has no tracing game" -P ${word_check})
add_test(NAME quillary_word_refused_with_autoplay
         COMMAND ${CMAKE_COMMAND}
                 "-DCOMMAND=$<TARGET_FILE:quillary>;--headless;--autoplay;--word;--prefs;${word_dir}/play.db"
                 -DCODE=2 "-DOUTPUT=--word goes with" -P ${word_check})

find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_test(NAME quillary_window_word_autotrace
           COMMAND ${CMAKE_COMMAND}
                   "-DCOMMAND=${XVFB_RUN};-a;-s;-screen 0 1280x720x24;$<TARGET_FILE:quillary>;--prefs;${word_dir}/w.db;--scene;Game;--letter;27;--word;--autotrace;--fail-on-error;--dump;${word_dir}/w.json"
                   -DFILE=${word_dir}/w.json "-DFILE_MATCHES=\"popup\": {[ \n]*\"path\": \"Canvas/WordPopup\"" -P ${word_check})
  set_tests_properties(quillary_window_word_autotrace PROPERTIES RUN_SERIAL TRUE
                       ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/cli/scripts/lsan-system.supp:fast_unwind_on_malloc=0")
endif()
