# A traced letter's stars are stored, and a later run (the grid) reads them back from the store.
set(progress_prefs ${CMAKE_CURRENT_BINARY_DIR}/progress-prefs.db)
add_test(NAME quillary_progress_trace_letter
         COMMAND sh -c "rm -f \"$1\" && \"$0\" --headless --scene Game --letter 0 --autotrace --fail-on-error --prefs \"$1\""
                 $<TARGET_FILE:quillary> ${progress_prefs})
set_tests_properties(quillary_progress_trace_letter PROPERTIES FIXTURES_SETUP progress_stored)
add_test(NAME quillary_progress_grid_reads_stars
         COMMAND sh -c "\"$0\" --headless --scene Letters --frames 5 --fail-on-error --prefs \"$1\" --dump \"$2\" && grep -Eq '\"starsNumber\": *\"THREE\"' \"$2\""
                 $<TARGET_FILE:quillary> ${progress_prefs} ${CMAKE_CURRENT_BINARY_DIR}/progress-grid-dump.json)
set_tests_properties(quillary_progress_grid_reads_stars PROPERTIES FIXTURES_REQUIRED progress_stored)
