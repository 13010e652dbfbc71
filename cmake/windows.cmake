# The Windows program, cross-built by MinGW-w64: a GUI image entered through the runtime's
# start-up code into WinMain, its payloads stored as resources. The native build drives this
# build (cmake --build --preset win32 or win64) and hands it the records that its own packer made.
if(NOT OLVAN_RECORDS)
    message(FATAL_ERROR "The Windows program is built through the native build, which packs its "
                        "records: cmake --preset native && cmake --build --preset win32")
endif()
enable_language(RC)

# Small code, each function in a section of its own for the linker to drop what is not used.
# Zero-filled buffers stay in .bss only without -fdata-sections. The runtime's own sprintf, not
# MinGW's.
set(OLVAN_OPTIONS $<$<COMPILE_LANGUAGE:CXX>:-Os -ffunction-sections>
    -D__USE_MINGW_ANSI_STDIO=0)

add_subdirectory(resources)
add_subdirectory(payload)
add_subdirectory(replace)
add_subdirectory(flow)
add_subdirectory(platform/win32)

# What the tests under Wine need besides the shipped image, where the native build has tests: a
# program that holds a file or the program's lock meanwhile, one that reads an image's version
# resource back, one that puts a shortcut in the Start Menu as an installer does, one that says
# the system's ANSI code page, one that reads the whole text of a box, and variants of
# the image whose stores lack a payload or hold a broken one, made from the tests' records
# (OLVAN_TEST_RECORDS). None of them is shipped.
if(OLVAN_TEST_RECORDS)
    foreach(tool hold_open version_info make_shortcut ansi_code_page box_text)
        add_executable(${tool} tests/e2e/helpers/${tool}.c)
        target_compile_options(${tool} PRIVATE -Wall -Wextra -Werror)
        target_link_options(${tool} PRIVATE -static -s)
    endforeach()
    target_link_libraries(version_info PRIVATE version)
    target_link_options(make_shortcut PRIVATE -municode)
    target_link_libraries(make_shortcut PRIVATE ole32 uuid shell32)

    set(OLVAN_TEST_RECORD_DIR ${OLVAN_TEST_RECORDS})
    include(tests/variants.cmake)
endif()
