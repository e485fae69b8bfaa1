# Cross build for 64-bit Arm Linux with Debian's multiarch packages
# (g++-aarch64-linux-gnu and the :arm64 -dev packages); programs built here
# run under qemu-user, which CTest and gtest discovery pick up as the emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and headers come from the multiarch folders of the host root.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH / /usr/aarch64-linux-gnu)

# pkg-config must read the arm64 .pc files, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The plain static emulator: its own loader finds the arm64 glibc through
# the multiarch paths. No -L sysroot (two glibc builds in one process hang
# every pthread_create).
find_program(PARKING_QEMU_AARCH64 qemu-aarch64-static qemu-aarch64)
if(PARKING_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${PARKING_QEMU_AARCH64}")
endif()
