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
