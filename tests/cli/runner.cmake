# Options the runner must refuse with exit status 2 (a usage error), before anything runs.
function(quillary_refuses name)
  add_test(NAME quillary_refuses_${name}
           COMMAND sh -c "\"$0\" \"$@\"; test $? -eq 2" $<TARGET_FILE:quillary> ${ARGN})
endfunction()
quillary_refuses(dt_nan --headless --dt nan --prefs ${CMAKE_CURRENT_BINARY_DIR}/refuse-prefs.db)
quillary_refuses(dt_inf --headless --dt inf --prefs ${CMAKE_CURRENT_BINARY_DIR}/refuse-prefs.db)
quillary_refuses(empty_prefs_path --headless --prefs "")
quillary_refuses(letter_outside_catalogue --headless --scene Game --letter 28
                 --prefs ${CMAKE_CURRENT_BINARY_DIR}/refuse-prefs.db)

# A screenshot that cannot be written fails the run.
add_test(NAME quillary_screenshot_on_full_disk_fails
         COMMAND quillary --headless --scene Main --frames 2 --screenshot /dev/full
                 --prefs ${CMAKE_CURRENT_BINARY_DIR}/full-disk-prefs.db)
set_tests_properties(quillary_screenshot_on_full_disk_fails PROPERTIES WILL_FAIL TRUE)
