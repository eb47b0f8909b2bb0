# The games hub: the classroom lists every game of the app in order, and the robot child's tour
# of the games goes from the main menu through the classroom and back.
set(hub_check ${CMAKE_CURRENT_SOURCE_DIR}/cli/scripts/ExpectRun.cmake)
set(hub_dir ${CMAKE_CURRENT_BINARY_DIR}/hub)
file(MAKE_DIRECTORY ${hub_dir})

set(hub_scenes "\"scenes\": \\[[ \n]*\"Balloons\",[ \n]*\"PuzzleLevels\",[ \n]*\"Sorting\",[ \n]*\"Tanween\",[ \n]*\"Rope\",[ \n]*\"Snake\"[ \n]*\\][ \n]*},[ \n]*\"type\": \"Classroom.GameController\"")
add_test(NAME quillary_classroom_lists_the_games
         COMMAND ${CMAKE_COMMAND}
                 "-DCOMMAND=$<TARGET_FILE:quillary>;--headless;--scene;Classroom;--frames;120;--fail-on-error;--prefs;${hub_dir}/c.db;--dump;${hub_dir}/classroom.json"
                 -DFILE=${hub_dir}/classroom.json "-DFILE_MATCHES=${hub_scenes}" -P ${hub_check})

# Every game that has a scene and a player is played once; the run ends back in the main menu.
add_test(NAME quillary_autoplay_games_tour
         COMMAND ${CMAKE_COMMAND}
                 "-DCOMMAND=$<TARGET_FILE:quillary>;--headless;--autoplay;--games;--fail-on-error;--prefs;${hub_dir}/t.db;--dump;${hub_dir}/tour.json"
                 -DFILE=${hub_dir}/tour.json "-DFILE_MATCHES=\"activeScene\": \"Main\"" -P ${hub_check})

# Soak runs repeat the tour: each round ends back in the main menu with a memory line.
add_test(NAME quillary_autoplay_games_rounds
         COMMAND quillary --headless --autoplay --games --rounds 2 --fail-on-error --prefs ${hub_dir}/r.db)
set_tests_properties(quillary_autoplay_games_rounds PROPERTIES
                     PASS_REGULAR_EXPRESSION "autoplay: round 1 done.*autoplay: round 2 done")
add_test(NAME quillary_rounds_needs_games COMMAND quillary --headless --autoplay --rounds 2)
set_tests_properties(quillary_rounds_needs_games PROPERTIES WILL_FAIL TRUE)
