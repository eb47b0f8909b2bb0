# One run path for the window and the headless runner: every option works in both or is refused.
set(run_check ${CMAKE_CURRENT_SOURCE_DIR}/cli/scripts/ExpectRun.cmake)
set(run_dir ${CMAKE_CURRENT_BINARY_DIR}/run)
file(MAKE_DIRECTORY ${run_dir})
file(WRITE ${run_dir}/malformed-input.json "{\"steps\": [{\"frame\": \"soon\"}")

add_test(NAME quillary_window_refuses_dt
         COMMAND ${CMAKE_COMMAND} "-DCOMMAND=$<TARGET_FILE:quillary>;--dt;0.02;--prefs;${run_dir}/dt.db" -DCODE=2
                 "-DOUTPUT=--dt sets the headless clock" -P ${run_check})
add_test(NAME quillary_headless_refuses_renderer
         COMMAND ${CMAKE_COMMAND}
                 "-DCOMMAND=$<TARGET_FILE:quillary>;--headless;--renderer;software;--prefs;${run_dir}/r.db" -DCODE=2
                 "-DOUTPUT=--renderer picks the window's renderer" -P ${run_check})
# The window reads the input script as the headless runner does (it used to ignore it).
add_test(NAME quillary_window_malformed_input_exits_2
         COMMAND ${CMAKE_COMMAND}
                 "-DCOMMAND=$<TARGET_FILE:quillary>;--input;${run_dir}/malformed-input.json;--prefs;${run_dir}/in.db"
                 -DCODE=2 "-DOUTPUT=malformed-input.json" -P ${run_check})
set_tests_properties(quillary_window_malformed_input_exits_2 PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy")

# A real window under Xvfb takes --pref, traces in line mode and writes its dump and screenshot.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_test(NAME quillary_window_autotrace_line_mode
           COMMAND ${CMAKE_COMMAND}
                   "-DCOMMAND=${XVFB_RUN};-a;-s;-screen 0 1280x720x24;$<TARGET_FILE:quillary>;--prefs;${run_dir}/w.db;--pref;Quillary--TracingMode=1;--scene;Game;--autotrace;--fail-on-error;--screenshot;${run_dir}/w.png;--dump;${run_dir}/w.json"
                   -DFILE=${run_dir}/w.json "-DFILE_MATCHES=\"tracingMode\": \"LINE\"" -P ${run_check})
  # Under the sanitizers, leaks inside the system's own window libraries are not ours.
  set_tests_properties(quillary_window_autotrace_line_mode PROPERTIES RUN_SERIAL TRUE
                       ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/cli/scripts/lsan-system.supp:fast_unwind_on_malloc=0")
endif()

# Headless runs are deterministic: the same robot play from the same fresh state gives the same
# dump, byte for byte.
add_test(NAME quillary_autoplay_is_deterministic
         COMMAND ${CMAKE_COMMAND}
                 "-DCOMMAND=$<TARGET_FILE:quillary>;--headless;--autoplay;--letters;3;--fail-on-error;--prefs;${run_dir}/same.db;--dump;${run_dir}/same.json"
                 -DOUTPUT_FILE=${run_dir}/same.json "-DFRESH=${run_dir}/same.db;${run_dir}/same.db-wal;${run_dir}/same.db-shm"
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/cli/scripts/SameTwice.cmake)
