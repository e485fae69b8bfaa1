# parking-run: starts the built game with the arguments it is given. Tests
# that launch the program (add_test, popen, xvfb-run) go through it, so a
# cross build runs the game under the emulator its toolchain names.
set(PARKING_RUN "${CMAKE_BINARY_DIR}/parking-run")
set(_parking_emulator "")
foreach(part IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
  string(APPEND _parking_emulator "'${part}' ")
endforeach()
file(GENERATE OUTPUT "${PARKING_RUN}"
  CONTENT "#!/bin/sh\nexec ${_parking_emulator}'$<TARGET_FILE:parking_app>' \"$@\"\n"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
