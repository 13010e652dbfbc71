# The archive's native program, built by this machine's clang against a Debian 11 tree (glibc
# 2.31) that scripts/debian-tree makes, so that it binds no symbol of a newer C library than
# Debian 11's, Ubuntu 20.04's or Steam's runtime for games has. Debian's g++ looks in its own
# library folders whatever the sysroot; clang takes the sysroot's.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/bullseye-sysroot.cmake -DOLVAN_SYSROOT=TREE ...
set(CMAKE_SYSROOT ${OLVAN_SYSROOT})
# CMake reads this file again for each check that compiles a test program: the tree goes with it,
# or those reads would set pkg-config's folders below to this machine's own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OLVAN_SYSROOT)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET x86_64-linux-gnu)
set(CMAKE_CXX_COMPILER_TARGET x86_64-linux-gnu)
set(CMAKE_ASM_COMPILER_TARGET x86_64-linux-gnu)
# Headers, libraries and pkg-config's files from the tree alone; programs from this machine.
set(CMAKE_FIND_ROOT_PATH ${OLVAN_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${OLVAN_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    ${OLVAN_SYSROOT}/usr/lib/x86_64-linux-gnu/pkgconfig:${OLVAN_SYSROOT}/usr/share/pkgconfig)
