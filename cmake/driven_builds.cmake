# The builds that the native build drives, each in a folder of its own below it: the Windows
# program for 32-bit and for 64-bit Windows (MinGW-w64), and the fuzz targets (clang). They are
# made from the records and the tests' records of this build, and built again with it every time,
# so that what the tests run always follows from the sources of this build. A build whose compiler
# is missing is left out, and the tests that need it say so and skip.
include(ExternalProject)

# olvan_driven_build(NAME DEPENDS TARGET... ARGS CMAKE-ARGUMENT...) builds the tree again in
# ${CMAKE_BINARY_DIR}/NAME, after those targets of this build.
function(olvan_driven_build name)
    cmake_parse_arguments(PARSE_ARGV 1 build "" "" "DEPENDS;ARGS")
    ExternalProject_Add(${name}
        SOURCE_DIR ${CMAKE_SOURCE_DIR}
        BINARY_DIR ${CMAKE_BINARY_DIR}/${name}
        CMAKE_ARGS ${build_ARGS}
        BUILD_ALWAYS ON
        INSTALL_COMMAND ""
        DEPENDS ${build_DEPENDS}
        USES_TERMINAL_BUILD ON)
endfunction()

# The Windows builds make the tests' variants of the program where this build has tests.
set(windows_depends records)
set(windows_test_records "")
if(BUILD_TESTING)
    list(APPEND windows_depends test_records)
    set(windows_test_records -DOLVAN_TEST_RECORDS=${OLVAN_TEST_RECORD_DIR})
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
if(OLVAN_CLANG)
    olvan_driven_build(fuzz ARGS
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOLVAN_FUZZ=ON)
else()
    message(NOTICE "olvan-update: no clang++, so no fuzz targets: their tests will be skipped")
endif()
