# cmake -DCOMMAND=<;-list> -DOUTPUT_FILE=path [-DFRESH=<;-list of files>] -P SameTwice.cmake
# Runs COMMAND twice, each time from fresh state (FRESH files removed), and fails unless both
# runs succeed and write byte-identical OUTPUT_FILEs.
foreach(run first second)
  file(REMOVE ${FRESH} "${OUTPUT_FILE}")
  execute_process(COMMAND ${COMMAND} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${run} run exited with ${rc}\n${out}${err}")
  endif()
  if(NOT EXISTS "${OUTPUT_FILE}")
    message(FATAL_ERROR "the ${run} run wrote no ${OUTPUT_FILE}")
  endif()
  file(RENAME "${OUTPUT_FILE}" "${OUTPUT_FILE}.${run}")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUTPUT_FILE}.first" "${OUTPUT_FILE}.second"
                RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "two runs gave different results: ${OUTPUT_FILE}.first and ${OUTPUT_FILE}.second")
endif()
