cmake_minimum_required(VERSION 3.25)
# cmake -DQUILLARY=exe -DSOX=sox -DDIR=scratch -P this
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
set(prefs "${DIR}/prefs.db")
set(kept "${DIR}/voice/letters/alif.wav")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: exit code ${rc}\n${out}${err}")
  endif()
endfunction()

# The fields of the recorder and the sounds of a dump.
function(read_dump dump state_var status_var sounds_var)
  file(READ "${dump}" doc)
  string(JSON count LENGTH "${doc}" objects)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON path GET "${doc}" objects ${i} path)
    string(JSON ncomp LENGTH "${doc}" objects ${i} components)
    if(ncomp EQUAL 0)
      continue()
    endif()
    math(EXPR clast "${ncomp} - 1")
    foreach(c RANGE ${clast})
      string(JSON type GET "${doc}" objects ${i} components ${c} type)
      if(path STREQUAL "Recorder" AND type STREQUAL "VoiceRecorder")
        string(JSON state GET "${doc}" objects ${i} components ${c} fields state)
      elseif(path STREQUAL "Canvas/Status" AND type STREQUAL "ArabicText")
        string(JSON status GET "${doc}" objects ${i} components ${c} fields text)
      endif()
    endforeach()
  endforeach()
  string(JSON sounds GET "${doc}" sounds)
  set(${state_var} "${state}" PARENT_SCOPE)
  set(${status_var} "${status}" PARENT_SCOPE)
  set(${sounds_var} "${sounds}" PARENT_SCOPE)
endfunction()

# What the microphone hears: 0.3 s of quiet, a 0.6 s "word", 0.3 s of quiet (16-bit mono raw).
run("sox" "${SOX}" -n -r 44100 -c 1 -b 16 -e signed-integer -t raw "${DIR}/mic.raw"
    synth 0.6 sine 300 gain -20 pad 0.3 0.3)

# Record for two seconds on the engine clock, keep the take.
run("record" ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=disk "SDL_DISKAUDIOFILEIN=${DIR}/mic.raw"
    SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIODELAY=1
    "${QUILLARY}" --headless --scene VoiceRecorder --frames 200 --prefs "${prefs}" --fail-on-error
    --call 10@Recorder:VoiceRecorder.Record --call 130@Recorder:VoiceRecorder.Record
    --call 150@Recorder:VoiceRecorder.Keep --dump "${DIR}/record.json")
read_dump("${DIR}/record.json" state status sounds)
if(NOT state STREQUAL "kept")
  message(FATAL_ERROR "the recorder is '${state}' after keeping, not 'kept' (${status})")
endif()
if(NOT sounds MATCHES "\"take:letters/alif\"")
  message(FATAL_ERROR "the take was not played back: ${sounds}")
endif()
if(NOT EXISTS "${kept}")
  message(FATAL_ERROR "${kept} was not written")
endif()
file(SIZE "${kept}" size)
# 0.6 s of sound and a short breath, 16-bit mono at 44100 Hz: about 61 kB, not the 2 s recorded.
if(size LESS 55000 OR size GREATER 68000)
  message(FATAL_ERROR "${kept} has ${size} bytes: the silence was not trimmed")
endif()

# The letter's screen now speaks with the recorded voice.
run("play" "${QUILLARY}" --headless --scene Game --frames 5 --prefs "${prefs}" --fail-on-error
    --dump "${DIR}/play.json")
read_dump("${DIR}/play.json" state status sounds)
if(NOT sounds MATCHES "\"user:letters/alif\"")
  message(FATAL_ERROR "the letter did not play the recording: ${sounds}")
endif()

# No microphone: a message, nothing recorded, the kept recording untouched.
file(SHA256 "${kept}" before)
run("no microphone" ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy
    "${QUILLARY}" --headless --scene VoiceRecorder --frames 60 --prefs "${prefs}" --fail-on-error
    --call 10@Recorder:VoiceRecorder.Record --call 30@Recorder:VoiceRecorder.Keep --dump "${DIR}/nomic.json")
read_dump("${DIR}/nomic.json" state status sounds)
if(NOT state STREQUAL "no microphone" OR NOT status MATCHES "ميكروفون")
  message(FATAL_ERROR "no microphone: state '${state}', message '${status}'")
endif()
file(SHA256 "${kept}" after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the kept recording changed without a microphone")
endif()

# A take of silence is refused, and a new take discarded: the kept recording stays as it was.
run("sox" "${SOX}" -n -r 44100 -c 1 -b 16 -e signed-integer -t raw "${DIR}/quiet.raw" trim 0 1.2)
foreach(case "quiet.raw;Keep;nothing heard" "mic.raw;Discard;idle")
  list(GET case 0 mic)
  list(GET case 1 then)
  list(GET case 2 expected)
  run("record then ${then}" ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=disk "SDL_DISKAUDIOFILEIN=${DIR}/${mic}"
      SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIODELAY=1
      "${QUILLARY}" --headless --scene VoiceRecorder --frames 200 --prefs "${prefs}" --fail-on-error
      --call 10@Recorder:VoiceRecorder.Record --call 130@Recorder:VoiceRecorder.Record
      --call 150@Recorder:VoiceRecorder.${then} --dump "${DIR}/then.json")
  read_dump("${DIR}/then.json" state status sounds)
  if(NOT state STREQUAL expected)
    message(FATAL_ERROR "${mic} then ${then}: the recorder is '${state}', not '${expected}' (${status})")
  endif()
  file(SHA256 "${kept}" after)
  if(NOT before STREQUAL after)
    message(FATAL_ERROR "${mic} then ${then} changed the kept recording")
  endif()
endforeach()

# "Reset all progress" keeps the recordings unless the parent also ticks them.
run("reset" "${QUILLARY}" --headless --scene Main --frames 20 --prefs "${prefs}" --fail-on-error
    --call 5@Canvas/ResetConfirm:Darkroom.Toggle --call 10@Canvas/ResetConfirm/Card/YesButton:Button.Press)
if(NOT EXISTS "${kept}")
  message(FATAL_ERROR "a reset without the recordings ticked deleted ${kept}")
endif()
run("reset with the recordings" "${QUILLARY}" --headless --scene Main --frames 20 --prefs "${prefs}" --fail-on-error
    --call 5@Canvas/ResetConfirm:Darkroom.Toggle --call 8@Canvas/ResetConfirm/Card/AlsoRecordings:Button.Press
    --call 10@Canvas/ResetConfirm/Card/YesButton:Button.Press)
if(EXISTS "${kept}")
  message(FATAL_ERROR "a reset with the recordings ticked kept ${kept}")
endif()

# Leaving in the middle of a take ends it cleanly (no error) and stores nothing; a kept take
# given up again ("the original") leaves no file either.
foreach(case "10@Recorder:VoiceRecorder.Record;60@Canvas/BackButton:Button.Press"
        "10@Recorder:VoiceRecorder.Record;130@Recorder:VoiceRecorder.Record;150@Recorder:VoiceRecorder.Keep;170@Recorder:VoiceRecorder.UseBuiltIn")
  set(calls "")
  foreach(c IN LISTS case)
    list(APPEND calls --call ${c})
  endforeach()
  run("record then ${case}" ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=disk "SDL_DISKAUDIOFILEIN=${DIR}/mic.raw"
      SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIODELAY=1
      "${QUILLARY}" --headless --scene VoiceRecorder --frames 300 --prefs "${prefs}" --fail-on-error ${calls})
  if(EXISTS "${kept}")
    message(FATAL_ERROR "record then ${case}: ${kept} is there")
  endif()
endforeach()
