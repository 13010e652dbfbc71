# Every function of the project's build, each defined once. The folders' CMakeLists.txt call them;
# cmake/rooms.cmake says which room may see what.

include(ExternalProject)
include(GoogleTest)

# -- Rooms and their libraries --------------------------------------------------------------------

# What every library and program of a build is compiled with (OLVAN_OPTIONS) and linked with
# (OLVAN_LINK), which each way of building sets (cmake/native.cmake, sanitized.cmake, ...).
set(OLVAN_OPTIONS "")
set(OLVAN_LINK "")
# The tables that the build generates (tools/), which a room includes by their names alone.
set(OLVAN_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)

# olvan_room(NAME OWN FOLDER... [MAY PATH...] [TABLES NAME...]) declares a room: its own folders,
# the folders and files of the tree that it may include besides, and the generated tables that it
# includes by name. Before the room is compiled, the build checks each of its includes
# (cmake/check_room.cmake): a quoted one names its file from the top of the tree, within what the
# room may see; none steps through "." or ".."; and none in angle brackets names a file of the tree,
# which would pass by the check. The room is written to rooms.txt in the build folder, a line each:
# its name, its folders and what it may include, separated by tabs.
function(olvan_room room)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "OWN;MAY;TABLES")
    set(OLVAN_TABLES_${room} ${arg_TABLES} PARENT_SCOPE)
    set(files "")
    foreach(own ${arg_OWN})
        file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${own}/*.cpp
             ${CMAKE_SOURCE_DIR}/${own}/*.h ${CMAKE_SOURCE_DIR}/${own}/*.c)
        list(APPEND files ${found})
    endforeach()
    set(stamp ${CMAKE_BINARY_DIR}/rooms/${room}.checked)
    # The lists go to the script joined by "|", as a command's argument cannot hold a ";".
    set(visible ${arg_OWN} ${arg_MAY})
    list(JOIN visible "|" joined_visible)
    list(JOIN arg_TABLES "|" tables)
    list(JOIN files "|" joined)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DROOM=${room} -DTREE=${CMAKE_SOURCE_DIR}
                -DVISIBLE=${joined_visible} -DTABLES=${tables} -DFILES=${joined} -DSTAMP=${stamp}
                -P ${CMAKE_SOURCE_DIR}/cmake/check_room.cmake
        DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/check_room.cmake
        COMMENT "Checking the includes of the room ${room}"
        VERBATIM)
    add_custom_target(olvan_room_${room} ALL DEPENDS ${stamp})
    list(JOIN arg_OWN " " own)
    list(JOIN arg_MAY " " may)
    file(APPEND ${CMAKE_BINARY_DIR}/rooms.txt "${room}\t${own}\t${may}\n")
endfunction()

# olvan_library(NAME ROOM [TOOL] SOURCE... [LINKS LIBRARY...]) makes the room's library NAME, which
# links each LIBRARY. Its sources are compiled as the room's (olvan_room_flags), and, but for a
# TOOL, without exceptions or RTTI, as the patcher is.
function(olvan_library name room)
    cmake_parse_arguments(PARSE_ARGV 2 arg "TOOL" "" "LINKS")
    add_library(${name} STATIC ${arg_UNPARSED_ARGUMENTS})
    olvan_room_flags(${name} ${room})
    if(NOT arg_TOOL)
        target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
    endif()
    target_link_options(${name} INTERFACE ${OLVAN_LINK})
    target_link_libraries(${name} PUBLIC ${arg_LINKS})
endfunction()

# Compiles a target of the room: the top of the tree as its include path, the generated tables
# beside it where it has some, this build's options, warnings as errors, and its includes checked
# first.
function(olvan_room_flags target room)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror ${OLVAN_OPTIONS})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
    if(OLVAN_TABLES_${room})
        target_include_directories(${target} PRIVATE ${OLVAN_GENERATED_DIR})
        add_dependencies(${target} generated_tables)
    endif()
    add_dependencies(${target} olvan_room_${room})
endfunction()

# A build tool or a test, which may include anything of the tree.
function(olvan_tool_flags target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# olvan_generated_table(TOOL SOURCE OUTPUT WHAT) builds a tool that writes a table of the native
# program, and has the build write it.
function(olvan_generated_table tool source output what)
    add_executable(${tool} ${source})
    olvan_tool_flags(${tool})
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${OLVAN_GENERATED_DIR}
        COMMAND ${tool} ${output}
        DEPENDS ${tool}
        COMMENT "Generating ${what}")
endfunction()

# -- The programs ---------------------------------------------------------------------------------

# olvan_payload_store(TARGET STORE [FOLDERS FOLDER...] [LEAVE_OUT EXE|VOICE...] [DEPENDS FILE...])
# puts the payloads into TARGET through STORE, a source of the tree that names each file that it
# stores (resources/payloads.S for the native program, resources/payloads.rc for the Windows one):
# the assembler or the resource compiler takes each by its name from the first of the FOLDERs and
# the build's records that holds it. LEAVE_OUT leaves a payload out of a test variant; DEPENDS
# names the files of the FOLDERs.
function(olvan_payload_store target store)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "FOLDERS;LEAVE_OUT;DEPENDS")
    if(store MATCHES "\\.rc$")
        set(language RC)
    else()
        set(language ASM)
    endif()
    target_sources(${target} PRIVATE ${store})
    set(options "")
    foreach(folder ${arg_FOLDERS} ${OLVAN_RECORD_DIR})
        list(APPEND options -I${folder})
    endforeach()
    foreach(payload ${arg_LEAVE_OUT})
        list(APPEND options -DWITHOUT_${payload})
    endforeach()
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:${language}>:${options}>)
    # Neither compiler tells the build which files it stored: each store is made again when one of
    # the records changes.
    get_property(depends SOURCE ${store} PROPERTY OBJECT_DEPENDS)
    list(APPEND depends ${OLVAN_RECORD_FILES} ${arg_DEPENDS})
    list(REMOVE_DUPLICATES depends)
    set_property(SOURCE ${store} PROPERTY OBJECT_DEPENDS ${depends})
    add_dependencies(${target} records)
endfunction()

# olvan_windows_program(NAME [STORE-ARGUMENTS...]) links an image of the Windows program, with its
# payloads (olvan_payload_store's FOLDERS and LEAVE_OUT) and the version resource that
# platform/win32 makes.
function(olvan_windows_program name)
    add_executable(${name} WIN32 ${CMAKE_SOURCE_DIR}/platform/win32/win_main.cpp
        ${CMAKE_BINARY_DIR}/platform/win32/version.rc)
    olvan_room_flags(${name} platform_win32)
    olvan_payload_store(${name} ${CMAKE_SOURCE_DIR}/resources/payloads.rc ${ARGN})
    # The platform is chosen at link time: the flow and the extraction call it, and come first.
    target_link_libraries(${name} PRIVATE olvan_flow olvan_replace olvan_decoder olvan_platform_win32)
    # The runtime's own libraries go in, so that no DLL needs to stand beside the image; and the
    # image carries no time of its link, so that a build of the same source is the same bytes.
    target_link_options(${name} PRIVATE -static -s -Wl,--gc-sections -Wl,--no-insert-timestamp)
endfunction()

# olvan_native_program(NAME FOLDER [STORE-ARGUMENTS...]) links a native update program as
# FOLDER/NAME, with its payloads (olvan_payload_store's FOLDERS and LEAVE_OUT).
function(olvan_native_program name folder)
    add_executable(${name} ${CMAKE_SOURCE_DIR}/cli/main.cpp)
    olvan_room_flags(${name} cli)
    olvan_payload_store(${name} ${CMAKE_SOURCE_DIR}/resources/payloads.S ${ARGN})
    target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
    # The platform is chosen at link time: the flow and the extraction call it, and come first.
    target_link_libraries(${name} PRIVATE olvan_cli olvan_flow olvan_replace olvan_decoder
        olvan_platform_posix olvan_boxes)
    # Nothing of the C++ library is used: the program needs the C library, libyaml and jansson.
    target_link_options(${name} PRIVATE -Wl,--as-needed)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
endfunction()

# -- The tests ------------------------------------------------------------------------------------

# olvan_test_variant(NAME [LEAVE_OUT EXE|VOICE...] [RECORDS NAME TEST-RECORD...]) links a variant of
# the program, made for the tests and never shipped, in variants/ of the build: its store leaves
# those payloads out, or holds, under a payload's NAME, a broken record of the tests
# (OLVAN_TEST_RECORD_DIR), each from a folder of the variant's own that links NAME to it.
function(olvan_test_variant name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LEAVE_OUT;RECORDS")
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/variant-records/${name})
    file(REMOVE_RECURSE ${folder})
    file(MAKE_DIRECTORY ${folder})
    set(pairs ${arg_RECORDS})
    set(records "")
    while(pairs)
        list(POP_FRONT pairs stored record)
        file(CREATE_LINK ${OLVAN_TEST_RECORD_DIR}/${record} ${folder}/${stored} SYMBOLIC)
        list(APPEND records ${OLVAN_TEST_RECORD_DIR}/${record})
    endwhile()
    set(store FOLDERS ${folder} LEAVE_OUT ${arg_LEAVE_OUT} DEPENDS ${records})
    if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
        olvan_windows_program(olvan-update-${name} ${store})
        set_target_properties(olvan-update-${name} PROPERTIES
            RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/variants)
    else()
        olvan_native_program(olvan-update-${name} ${CMAKE_BINARY_DIR}/variants ${store})
    endif()
    if(TARGET test_records)
        add_dependencies(olvan-update-${name} test_records)
    endif()
endfunction()

# olvan_unit_tests(NAME SOURCE... LIBRARIES LIBRARY...) builds a GoogleTest program that links
# those libraries, and has CTest run each of its tests with the label "unit" (ctest -L unit). The
# sanitized build makes them (cmake/sanitized.cmake).
function(olvan_unit_tests name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES")
    add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
    olvan_tool_flags(${name})
    target_compile_options(${name} PRIVATE ${OLVAN_OPTIONS})
    target_link_options(${name} PRIVATE ${OLVAN_LINK})
    target_compile_definitions(${name} PRIVATE OLVAN_RECORD_DIR="${OLVAN_RECORD_DIR}"
        OLVAN_TEXTS_PATH="${CMAKE_SOURCE_DIR}/tests/support/texts.tsv")
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest_main)
    add_dependencies(${name} records)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
endfunction()

# olvan_fuzzer(NAME SOURCE [LIBRARY...]) builds a libFuzzer target that links the library of the
# reader that it feeds, where the reader is not a header of its own.
function(olvan_fuzzer name source)
    add_executable(${name} ${source})
    olvan_tool_flags(${name})
    target_compile_options(${name} PRIVATE ${OLVAN_OPTIONS})
    # The sanitizers' runtime too, for a target that links no library of the tree.
    target_link_options(${name} PRIVATE -fsanitize=fuzzer ${OLVAN_LINK})
    target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

# -- The builds that the native build drives ------------------------------------------------------

# olvan_native_program_folders() adds the folders of the native program, after its records and
# its decoder: the replace, the flow, the readers of Wine's and the launchers' files, the native
# platform and its boxes, the command line and its catalogues. A macro, so that what they set for
# their parent is set where it is called.
macro(olvan_native_program_folders)
    add_subdirectory(replace)
    add_subdirectory(flow)
    add_subdirectory(wine)
    add_subdirectory(launchers)
    add_subdirectory(platform/posix)
    add_subdirectory(boxes)
    add_subdirectory(cli)
    include(GNUInstallDirs)
    add_subdirectory(po)
endmacro()

# olvan_driven_build(NAME DEPENDS TARGET... ARGS CMAKE-ARGUMENT...) builds the tree again in
# ${CMAKE_BINARY_DIR}/NAME, after those targets of this build, every time this build is built.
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
