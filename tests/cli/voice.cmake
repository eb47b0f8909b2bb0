# A parent records a letter's name through the microphone (SDL's disk driver reads it from a
# file), keeps it, and the letter then plays the recording; with no microphone a clear message
# and nothing recorded or lost; a reset deletes recordings only when the parent ticks them.
add_test(NAME quillary_voice_record_keep_play
         COMMAND ${CMAKE_COMMAND} -DQUILLARY=$<TARGET_FILE:quillary> -DSOX=${QUILLARY_SOX}
                 -DDIR=${CMAKE_CURRENT_BINARY_DIR}/voice-run -P ${CMAKE_CURRENT_SOURCE_DIR}/cli/voice/record.cmake)
