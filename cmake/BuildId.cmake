# Run at every build (not only at configure): names the build by a hash of
# what decides how the game plays (its sources, build files and assets), so
# a replay recorded by one build is never taken for another's. The header is
# rewritten only when the id changes, so an unchanged tree rebuilds nothing.
#   cmake -DSOURCE_DIR=<root> -DOUTPUT=<header> -P BuildId.cmake
if(NOT SOURCE_DIR OR NOT OUTPUT)
  message(FATAL_ERROR "BuildId.cmake: SOURCE_DIR and OUTPUT are required")
endif()
file(GLOB_RECURSE inputs LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/src/*" "${SOURCE_DIR}/assets/*" "${SOURCE_DIR}/cmake/*")
list(APPEND inputs CMakeLists.txt)
list(SORT inputs)
set(digest "")
foreach(f IN LISTS inputs)
  if(EXISTS "${SOURCE_DIR}/${f}" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${f}")
    file(SHA256 "${SOURCE_DIR}/${f}" h)
    string(APPEND digest "${f} ${h}\n")
  endif()
endforeach()
string(SHA256 id "${digest}")
string(SUBSTRING "${id}" 0 16 id)
set(text "// Written by cmake/BuildId.cmake at build time.\n#define PARKING_BUILD_ID \"src-${id}\"\n")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
