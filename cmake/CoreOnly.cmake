# The libraries of a core-only build: header-only ones from the system, GoogleTest built from
# Debian's sources (its installed libraries are for the machine's own target only).
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)
set(QUILLARY_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for a core-only build")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${QUILLARY_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
