# The native build: the build's tools and the records they pack, the native program and its
# packages, the tests (which take the sanitized flavour of each library besides the release one),
# and the builds that it drives (the Windows programs and the fuzz targets).
enable_language(ASM)
include(CTest)
# The release flavour is what ships: hardened as Debian builds its packages.
set(OLVAN_OPTIONS_release -D_FORTIFY_SOURCE=2)
set(OLVAN_LINK_release -Wl,-z,relro,-z,now)
if(BUILD_TESTING)
    list(APPEND OLVAN_FLAVOURS sanitized)
    set(OLVAN_OPTIONS_sanitized ${OLVAN_SANITIZE} -O1)
    set(OLVAN_LINK_sanitized ${OLVAN_SANITIZE})
endif()

add_subdirectory(payload)
add_subdirectory(tools)
set(OLVAN_PACK olvan-pack)
set(OLVAN_SAMPLE olvan-sample)
set(OLVAN_RECORD_DIR ${CMAKE_BINARY_DIR}/resources)
add_subdirectory(resources)
include(resources/payload_store.cmake)
add_subdirectory(flow)
add_subdirectory(wine)
add_subdirectory(launchers)
add_subdirectory(platform/posix)
add_subdirectory(cli)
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

# After the targets that they wait for.
include(cmake/driven_builds.cmake)
