# On an upright phone (a touch pointer, 800x1280) the robot child goes from the main menu into
# the classroom, plays every game through its buttons and comes back to the main menu.
set(upright_dir ${CMAKE_CURRENT_BINARY_DIR}/upright)
file(MAKE_DIRECTORY ${upright_dir})
add_test(NAME quillary_autoplay_games_tour_upright
         COMMAND ${CMAKE_COMMAND}
                 "-DCOMMAND=$<TARGET_FILE:quillary>;--headless;--autoplay;--games;--mobile;--size;800x1280;--fail-on-error;--prefs;${upright_dir}/t.db;--dump;${upright_dir}/tour.json"
                 -DFILE=${upright_dir}/tour.json "-DFILE_MATCHES=\"activeScene\": \"Main\""
                 "-DOUTPUT=6 games played" -P ${CMAKE_CURRENT_SOURCE_DIR}/cli/scripts/ExpectRun.cmake)
