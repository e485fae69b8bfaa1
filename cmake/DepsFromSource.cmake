# PARKING_DEPS_FROM_SOURCE: the native libraries are built from the sources
# scripts/fetch-deps.sh unpacked (versions in deps/versions.txt), with the
# same compiler and toolchain as the game, into one prefix in the build
# folder. This is how the Android build gets its libraries; on the desktop it
# runs the same path against the system's compiler. Each library is built at
# configure time, once, and again only when its version or options change.
# The result is the same targets the system packages give (SDL2::SDL2,
# PkgConfig::BULLET, ...), so nothing else in the build knows the difference.

get_filename_component(_deps_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(PARKING_DEPS_SRC "${_deps_root}/deps/src" CACHE PATH "Where fetch-deps.sh unpacked the sources")
set(PARKING_DEPS_PREFIX "${CMAKE_BINARY_DIR}/deps/prefix")
set(_deps_work "${CMAKE_BINARY_DIR}/deps/build")
file(MAKE_DIRECTORY "${PARKING_DEPS_PREFIX}/include" "${PARKING_DEPS_PREFIX}/lib" "${_deps_work}")

# name -> version, from the one pinned list.
file(STRINGS "${_deps_root}/deps/versions.txt" _deps_lines REGEX "^[a-z]")
foreach(line IN LISTS _deps_lines)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(GET fields 0 name)
  list(GET fields 1 version)
  set(_deps_version_${name} "${version}")
endforeach()

# What the sub-builds inherit so they target the same machine.
set(_deps_common
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX=${PARKING_DEPS_PREFIX}
  -DCMAKE_INSTALL_LIBDIR=lib
  -DCMAKE_PREFIX_PATH=${PARKING_DEPS_PREFIX}
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON
  -DCMAKE_POLICY_VERSION_MINIMUM=3.5
  -DBUILD_SHARED_LIBS=OFF
  -DBUILD_TESTING=OFF)
foreach(var CMAKE_TOOLCHAIN_FILE CMAKE_C_COMPILER CMAKE_CXX_COMPILER CMAKE_MAKE_PROGRAM
            CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
            ANDROID_ABI ANDROID_PLATFORM ANDROID_STL ANDROID_NDK)
  if(DEFINED ${var} AND NOT "${${var}}" STREQUAL "")
    list(APPEND _deps_common "-D${var}=${${var}}")
  endif()
endforeach()
if(CMAKE_GENERATOR)
  list(APPEND _deps_common -G "${CMAKE_GENERATOR}")
endif()
include(ProcessorCount)
ProcessorCount(_deps_jobs)
if(_deps_jobs EQUAL 0)
  set(_deps_jobs 2)
endif()
set(PARKING_DEPS_JOBS ${_deps_jobs} CACHE STRING "Parallel jobs for building the dependencies")

function(parking_dep name)
  cmake_parse_arguments(D "" "SOURCE_SUBDIR" "ARGS" ${ARGN})
  set(version "${_deps_version_${name}}")
  set(src "${PARKING_DEPS_SRC}/${name}-${version}")
  if(D_SOURCE_SUBDIR)
    set(src "${D_SOURCE_SUBDIR}")
  endif()
  if(NOT EXISTS "${PARKING_DEPS_SRC}/${name}-${version}/.fetched")
    message(FATAL_ERROR "${name} ${version}: no sources in ${PARKING_DEPS_SRC}; run scripts/fetch-deps.sh")
  endif()
  set(key "${version};${D_ARGS};${_deps_common}")
  if(D_SOURCE_SUBDIR)
    # Our own build script for it counts as part of the version.
    file(SHA256 "${src}/CMakeLists.txt" script_hash)
    string(APPEND key ";${script_hash}")
  endif()
  set(stamp "${PARKING_DEPS_PREFIX}/.${name}.stamp")
  if(EXISTS "${stamp}")
    file(READ "${stamp}" old)
    if(old STREQUAL key)
      return()
    endif()
  endif()
  message(STATUS "Building ${name} ${version} from source")
  set(bld "${_deps_work}/${name}")
  set(log "${_deps_work}/${name}")
  file(REMOVE_RECURSE "${bld}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${src}" -B "${bld}" ${_deps_common} ${D_ARGS}
    OUTPUT_FILE "${log}-configure.log" ERROR_FILE "${log}-configure.log" RESULT_VARIABLE rc)
  if(rc EQUAL 0)
    execute_process(
      COMMAND ${CMAKE_COMMAND} --build "${bld}" --target install --parallel ${PARKING_DEPS_JOBS}
      OUTPUT_FILE "${log}-build.log" ERROR_FILE "${log}-build.log" RESULT_VARIABLE rc)
  endif()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name} ${version} did not build; see ${log}-configure.log and ${log}-build.log")
  endif()
  file(WRITE "${stamp}" "${key}")
endfunction()

# SDL2 is the one shared library: its Java side loads it by name on Android.
parking_dep(sdl2 ARGS -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON)
parking_dep(ogg ARGS -DINSTALL_DOCS=OFF)
# Named outright: a cross toolchain would look for hints inside its sysroot.
parking_dep(vorbis ARGS -DOGG_INCLUDE_DIR=${PARKING_DEPS_PREFIX}/include
  -DOGG_LIBRARY=${PARKING_DEPS_PREFIX}/lib/libogg.a)
parking_dep(bullet ARGS
  -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON
  -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF)
parking_dep(openal ARGS
  -DLIBTYPE=SHARED -DALSOFT_UTILS=OFF -DALSOFT_EXAMPLES=OFF -DALSOFT_TESTS=OFF
  -DALSOFT_INSTALL_CONFIG=OFF -DALSOFT_INSTALL_HRTF_DATA=OFF -DALSOFT_INSTALL_AMBDEC_PRESETS=OFF
  -DALSOFT_INSTALL_EXAMPLES=OFF -DALSOFT_INSTALL_UTILS=OFF -DALSOFT_BACKEND_OBOE=OFF)
parking_dep(libpng ARGS -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF)
# The libjpeg API only: plate pictures are decoded through it.
parking_dep(libjpeg ARGS -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF)
parking_dep(freetype ARGS
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON
  -DFT_DISABLE_BROTLI=ON)
parking_dep(sqlite SOURCE_SUBDIR "${_deps_root}/deps/sqlite"
  ARGS -DSQLITE_SOURCE_DIR=${PARKING_DEPS_SRC}/sqlite-${_deps_version_sqlite})
parking_dep(json ARGS -DJSON_BuildTests=OFF -DJSON_Install=ON)
# tinygltf is one header.
file(COPY "${PARKING_DEPS_SRC}/tinygltf-${_deps_version_tinygltf}/tiny_gltf.h"
  DESTINATION "${PARKING_DEPS_PREFIX}/include")

# Our headers come from the prefix, ahead of any the system has.
include_directories(BEFORE SYSTEM "${PARKING_DEPS_PREFIX}/include")

find_package(SDL2 CONFIG REQUIRED PATHS "${PARKING_DEPS_PREFIX}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_package(OpenAL CONFIG REQUIRED PATHS "${PARKING_DEPS_PREFIX}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_package(nlohmann_json CONFIG REQUIRED PATHS "${PARKING_DEPS_PREFIX}" NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH)
find_package(ZLIB REQUIRED)

set(_lib "${PARKING_DEPS_PREFIX}/lib")
set(_inc "${PARKING_DEPS_PREFIX}/include")
function(parking_dep_target name)
  cmake_parse_arguments(T "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${T_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${T_LIBS}")
endfunction()
parking_dep_target(PkgConfig::BULLET INCLUDES "${_inc}/bullet"
  LIBS "${_lib}/libBulletSoftBody.a;${_lib}/libBulletDynamics.a;${_lib}/libBulletCollision.a;${_lib}/libLinearMath.a")
parking_dep_target(PkgConfig::OPENAL INCLUDES "${_inc}/AL" LIBS OpenAL::OpenAL)
parking_dep_target(PkgConfig::SQLITE INCLUDES "${_inc}" LIBS "${_lib}/libsqlite3.a;Threads::Threads;${CMAKE_DL_LIBS};m")
parking_dep_target(PkgConfig::PNG INCLUDES "${_inc}/libpng16" LIBS "${_lib}/libpng16.a;ZLIB::ZLIB;m")
parking_dep_target(PkgConfig::JPEG INCLUDES "${_inc}" LIBS "${_lib}/libjpeg.a")
parking_dep_target(PkgConfig::FREETYPE INCLUDES "${_inc}/freetype2" LIBS "${_lib}/libfreetype.a")
parking_dep_target(PkgConfig::VORBIS INCLUDES "${_inc}"
  LIBS "${_lib}/libvorbisfile.a;${_lib}/libvorbis.a;${_lib}/libogg.a;m")

# GLES 3 and EGL are the platform's: the NDK's on Android, Mesa's on the desktop.
if(ANDROID)
  find_library(PARKING_GLES3 GLESv3 REQUIRED)
  find_library(PARKING_EGL EGL REQUIRED)
  parking_dep_target(PkgConfig::GLES LIBS "${PARKING_GLES3};${PARKING_EGL}")
else()
  pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2 egl)
endif()
