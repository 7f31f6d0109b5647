# Cross build for 64-bit ARM Linux (aarch64) with Debian's cross compiler (g++-aarch64-linux-gnu),
# whose libgomp gives OpenMP; the program then runs on an ARM machine, or here under qemu's
# user-mode emulator: qemu-aarch64 -L /usr/aarch64-linux-gnu build-arm/talven.
# Used by make test-arm: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake ...
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Libraries and headers of the target come from the cross compiler's own folders; programs run
# at build time are those of this machine.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
