# Cross-building the programs and their Debian package for 64-bit ARM Linux
# (Raspberry Pi OS 64-bit, ARM servers) with Debian's g++-aarch64-linux-gnu:
# cmake -DCMAKE_TOOLCHAIN_FILE=this file, or the preset "arm64". The programs
# run on this machine under qemu-user-static (tests/arm64/qemu_test.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(QUORVEX_CROSS_PREFIX aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${QUORVEX_CROSS_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${QUORVEX_CROSS_PREFIX}-g++)
# Where the cross compiler's C and C++ libraries live, and where qemu finds
# them when it runs a program of this build.
set(QUORVEX_CROSS_ROOT /usr/${QUORVEX_CROSS_PREFIX})
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L ${QUORVEX_CROSS_ROOT})

set(CMAKE_FIND_ROOT_PATH ${QUORVEX_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
