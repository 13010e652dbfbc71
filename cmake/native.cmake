# The native build: the build's tools and the records they pack, the native program and its
# packages, the tests' records, variants and end-to-end tests, and the builds that it drives (the
# sanitized build, the Windows programs, the archive's program and the fuzz targets).
enable_language(ASM)
include(CTest)
# What ships: hardened as Debian builds its packages.
set(OLVAN_OPTIONS -D_FORTIFY_SOURCE=2)
set(OLVAN_LINK -Wl,-z,relro,-z,now)

add_subdirectory(payload)
add_subdirectory(tools)
set(OLVAN_PACK olvan-pack)
set(OLVAN_SAMPLE olvan-sample)
set(OLVAN_RECORD_DIR ${CMAKE_BINARY_DIR}/resources)
add_subdirectory(resources)
olvan_native_program_folders()
add_subdirectory(packaging)

find_package(PkgConfig REQUIRED)
find_package(benchmark QUIET)
find_package(ZLIB QUIET)
pkg_check_modules(LZ4 QUIET IMPORTED_TARGET liblz4)
if(benchmark_FOUND AND ZLIB_FOUND AND LZ4_FOUND)
    add_subdirectory(bench)
endif()
if(BUILD_TESTING)
    set(OLVAN_TEST_RECORD_DIR ${CMAKE_BINARY_DIR}/test-records)
    add_subdirectory(tests)
endif()

# The builds that this build drives, each in a folder of its own below it, after the targets that
# they wait for: the sanitized build, whose native program, variants and unit tests run under the
# sanitizers (CTest runs its tests with this build's), the Windows program for 32-bit and for
# 64-bit Windows (MinGW-w64), the archive's program, and the fuzz targets (clang). They are made
# from the records and the tests' records of this build, and built again with it every time, so
# that what the tests run always follows from the sources of this build. A build whose compiler is
# missing is left out, and the tests that need it say so and skip. The Windows builds make the
# tests' variants of the program where this build has tests.
set(windows_depends records)
set(windows_test_records "")
if(BUILD_TESTING)
    list(APPEND windows_depends test_records)
    set(windows_test_records -DOLVAN_TEST_RECORDS=${OLVAN_TEST_RECORD_DIR})
    olvan_driven_build(sanitized DEPENDS records test_records generated_tables ARGS
        -DCMAKE_BUILD_TYPE=Release
        -DOLVAN_SANITIZE=ON
        -DOLVAN_RECORDS=${OLVAN_RECORD_DIR}
        -DOLVAN_TEST_RECORDS=${OLVAN_TEST_RECORD_DIR}
        -DOLVAN_GENERATED=${OLVAN_GENERATED_DIR})
    set(sanitized_tests ${CMAKE_BINARY_DIR}/sanitized_tests.cmake)
    file(WRITE ${sanitized_tests} "subdirs(\"${CMAKE_BINARY_DIR}/sanitized\")\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${sanitized_tests})
endif()

foreach(windows win32 win64)
    set(triplet_win32 i686-w64-mingw32)
    set(triplet_win64 x86_64-w64-mingw32)
    find_program(OLVAN_${windows}_COMPILER ${triplet_${windows}}-g++)
    if(OLVAN_${windows}_COMPILER)
        olvan_driven_build(${windows} DEPENDS ${windows_depends} ARGS
            -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/${triplet_${windows}}.cmake
            -DCMAKE_BUILD_TYPE=MinSizeRel
            -DOLVAN_RECORDS=${OLVAN_RECORD_DIR}
            ${windows_test_records})
    else()
        message(NOTICE "olvan-update: no ${triplet_${windows}}-g++, so no ${windows} program: "
                       "its tests will be skipped")
    endif()
endforeach()

find_program(OLVAN_CLANG clang++)
# The archive's program, against the Debian 11 tree that scripts/debian-tree makes here
# (scripts/test makes it where it runs as root).
set(OLVAN_SYSROOT ${CMAKE_BINARY_DIR}/debian/bullseye-sysroot)
if(OLVAN_CLANG AND EXISTS ${OLVAN_SYSROOT}/.complete)
    olvan_driven_build(portable DEPENDS records generated_tables ARGS
        -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/bullseye-sysroot.cmake
        -DOLVAN_SYSROOT=${OLVAN_SYSROOT}
        -DCMAKE_BUILD_TYPE=Release
        -DOLVAN_PORTABLE=ON
        -DOLVAN_RECORDS=${OLVAN_RECORD_DIR}
        -DOLVAN_GENERATED=${OLVAN_GENERATED_DIR})
else()
    message(NOTICE "olvan-update: no Debian 11 tree in ${OLVAN_SYSROOT} (scripts/debian-tree), so "
                   "no archive's program: its tests will be skipped")
endif()
if(OLVAN_CLANG AND BUILD_TESTING)
    olvan_driven_build(fuzz ARGS
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOLVAN_FUZZ=ON)
elseif(BUILD_TESTING)
    message(NOTICE "olvan-update: no clang++, so no fuzz targets: their tests will be skipped")
endif()
