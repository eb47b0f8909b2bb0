# quillary_engine_module(NAME PUBLIC_DEPS ... PRIVATE_DEPS ...)
# One static library per engine module: sources from engine/src/NAME, public headers from
# engine/include/engine/NAME. Modules build and test on their own, so one module's work in
# progress never breaks another's build.
function(quillary_engine_module name)
  cmake_parse_arguments(M "" "" "PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/src/${name}/*.cpp)
  if(NOT srcs)
    # A module with headers only (or not written yet) still gives its target.
    add_library(engine_${name} INTERFACE)
    target_include_directories(engine_${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(engine_${name} INTERFACE ${M_PUBLIC_DEPS})
    return()
  endif()
  add_library(engine_${name} STATIC ${srcs})
  target_include_directories(engine_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                             PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(engine_${name} PUBLIC ${M_PUBLIC_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  quillary_use_pch(engine_${name})
  quillary_batch_sources(engine_${name})
endfunction()

# quillary_test(NAME DIR LIBS ...): one test binary for every *.cpp below tests/DIR.
function(quillary_test name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  # gmock is built from source in a core-only build: only where a test may use it.
  if(NOT QUILLARY_CORE_ONLY)
    target_link_libraries(${name} PRIVATE GTest::gmock)
  endif()
  # Test code is built without optimisation in every preset: it is many template-heavy files
  # (GoogleTest's macros) each run once, while what it tests, the libraries, keeps the preset's
  # optimisation. It halves the compile time of a test file.
  target_compile_options(${name} PRIVATE -O0)
  quillary_use_pch(${name} TEST)
  quillary_batch_sources(${name})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    QUILLARY_TEST_CONTENT="${CMAKE_CURRENT_SOURCE_DIR}/content"
    QUILLARY_SOURCE_CONTENT="${QUILLARY_CONTENT_DIR}"
    QUILLARY_BUILD_CONTENT="${QUILLARY_BUILD_CONTENT_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy"
                       ENVIRONMENT_MODIFICATION "SDL_VIDEODRIVER=set:dummy")
endfunction()

# Precompiled headers: the standard library and glm, which nearly every file parses, built once
# per build instead of once per file (a third of a library file's compile time). quillary_pch
# serves the libraries and programs, quillary_test_pch (the same plus GoogleTest and the JSON
# library, at the test code's -O0) the test binaries; a target takes one with quillary_use_pch.
# Files still include what they use: -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without.
set(QUILLARY_PCH_HEADERS
    <algorithm> <array> <charconv> <cmath> <coroutine> <cstdint> <cstring> <filesystem> <functional>
    <locale> <map> <memory> <optional> <set> <span> <sstream> <string> <string_view> <typeindex>
    <unordered_map> <utility> <variant> <vector> <glm/geometric.hpp> <glm/vec2.hpp> <glm/vec3.hpp>
    <glm/vec4.hpp>)
function(quillary_pch_target name)
  set(src ${CMAKE_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${src})
    file(WRITE ${src} "// The object that carries the precompiled header.\n")
  endif()
  add_library(${name} OBJECT ${src})
  target_link_libraries(${name} PRIVATE glm::glm ${ARGN})
  target_precompile_headers(${name} PRIVATE ${QUILLARY_PCH_HEADERS})
  # clang refuses a header whose recorded time differs from the file's, as one from ccache does.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()
quillary_pch_target(quillary_pch)
if(TARGET GTest::gtest)
  quillary_pch_target(quillary_test_pch GTest::gtest nlohmann_json::nlohmann_json)
  target_precompile_headers(quillary_test_pch PRIVATE <fstream> <gtest/gtest.h> <nlohmann/json.hpp>)
  target_compile_options(quillary_test_pch PRIVATE -O0)
endif()
# quillary_use_pch(TARGET [TEST]): TARGET's files start from the shared precompiled header.
function(quillary_use_pch target)
  if(ARGN STREQUAL "TEST")
    target_precompile_headers(${target} REUSE_FROM quillary_test_pch)
  else()
    target_precompile_headers(${target} REUSE_FROM quillary_pch)
  endif()
endfunction()

# Batched builds: a target's files compiled a few at a time, each batch one translation unit that
# includes them, so the headers they share are parsed and their inline code compiled once per batch
# instead of once per file (a third less CPU for a cold build). QUILLARY_BATCH_SIZE is the
# most files per batch (the release, asan and core32 presets and the fuzz build set it; 0, the
# default and the debug preset, builds file by file). Batches never cross a folder, so a new file
# rebuilds only its own folder's batches. A batch file includes its sources by paths relative to
# itself: ccache then sees the same text in every checkout and shares its entries between them.
# Files of one batch share one scope: names at file level (in an anonymous namespace too) must
# differ between the files of a folder (-DQUILLARY_BATCH_SIZE=1000 builds each folder as one unit
# and so shows every clash at once). A file that cannot share is left out with
#   set_source_files_properties(FILE PROPERTIES QUILLARY_NO_BATCH ON).
set(QUILLARY_BATCH_SIZE 0 CACHE STRING "Most files per batched translation unit (0: file by file)")
function(quillary_batch_sources target)
  if(NOT QUILLARY_BATCH_SIZE GREATER 1)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  get_target_property(src_dir ${target} SOURCE_DIR)
  get_target_property(bin_dir ${target} BINARY_DIR)
  set(out_dir ${bin_dir}/${target}_batches)
  set(kept "")
  set(dirs "")
  foreach(src IN LISTS srcs)
    if(NOT IS_ABSOLUTE ${src})
      set(src ${src_dir}/${src})
    endif()
    get_source_file_property(skip ${src} TARGET_DIRECTORY ${target} QUILLARY_NO_BATCH)
    if(NOT src MATCHES "\\.(cpp|cc|cxx)$" OR skip)
      list(APPEND kept ${src})
      continue()
    endif()
    get_filename_component(dir ${src} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${dir}" key)
    if(NOT DEFINED files_${key})
      list(APPEND dirs ${dir})
    endif()
    list(APPEND files_${key} ${src})
  endforeach()
  set(batches "")
  foreach(dir IN LISTS dirs)
    string(MAKE_C_IDENTIFIER "${dir}" key)
    set(files ${files_${key}})
    list(SORT files)
    list(LENGTH files count)
    if(count LESS 2)
      list(APPEND kept ${files})
      continue()
    endif()
    # Even batches: 10 files at 8 a batch are two of 5, not 8 and 2.
    math(EXPR nbatches "(${count} + ${QUILLARY_BATCH_SIZE} - 1) / ${QUILLARY_BATCH_SIZE}")
    file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${dir})
    string(MAKE_C_IDENTIFIER "${name}" name)
    math(EXPR last "${nbatches} - 1")
    foreach(b RANGE ${last})
      math(EXPR first "${b} * ${count} / ${nbatches}")
      math(EXPR end "(${b} + 1) * ${count} / ${nbatches}")
      set(content "// Generated by quillary_batch_sources (cmake/Modules.cmake): one translation unit for these files.\n")
      set(i ${first})
      while(i LESS end)
        list(GET files ${i} file)
        file(RELATIVE_PATH rel ${out_dir} ${file})
        string(APPEND content "#include \"${rel}\"\n")
        math(EXPR i "${i} + 1")
      endwhile()
      set(batch ${out_dir}/${name}_${b}.cpp)
      # Written only when it changes, so a reconfigure rebuilds nothing that did not change.
      set(old "")
      if(EXISTS ${batch})
        file(READ ${batch} old)
      endif()
      if(NOT old STREQUAL content)
        file(WRITE ${batch} "${content}")
      endif()
      list(APPEND batches ${batch})
    endforeach()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${batches} ${kept})
  # g++ takes a class in an anonymous namespace, met in an included file, for one in a header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
