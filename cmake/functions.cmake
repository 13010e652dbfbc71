# Every function of the project's build, each defined once. The folders' CMakeLists.txt call them;
# cmake/rooms.cmake says which room may see what.

include(ExternalProject)
include(GoogleTest)

# -- Rooms and their libraries --------------------------------------------------------------------

# The flavours of a room's libraries that this build makes, each with its own compile options
# (OLVAN_OPTIONS_<flavour>), the link options that its users take (OLVAN_LINK_<flavour>), and a
# suffix to its name (OLVAN_SUFFIX_<flavour>). Each mode sets them: the native build makes the
# release flavour and, for the tests, the sanitized one.
set(OLVAN_FLAVOURS release)
set(OLVAN_SUFFIX_release "")
set(OLVAN_SUFFIX_sanitized _sanitized)
# AddressSanitizer and UndefinedBehaviorSanitizer, which stop at the first fault.
set(OLVAN_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
# The tables that the build generates (tools/), which a room includes by their names alone.
set(OLVAN_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)

# olvan_room(NAME OWN FOLDER... [MAY PATH...] [TABLES NAME...]) declares a room: its own folders,
# the folders and files of the tree that it may include besides, and the generated tables that it
# includes by name. Its view is made in the build folder (a link for each folder or file that it
# may see, at the same place as in the source tree, and nothing else), so that an include across
# a boundary fails to compile; and before the room is compiled, the build checks that each of its
# includes names its file from the top of the tree, within the view: a relative include
# ("../../payload/format.h") would otherwise reach past it, since the compiler looks for a quoted
# include in the including file's own folder first. The room is written to rooms.txt in the build
# folder, a line each: its name, its folders and what it may include, separated by tabs.
function(olvan_room room)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "OWN;MAY;TABLES")
    set(OLVAN_TABLES_${room} ${arg_TABLES} PARENT_SCOPE)
    set(view ${CMAKE_BINARY_DIR}/views/${room})
    file(REMOVE_RECURSE ${view})
    set(visible ${arg_OWN} ${arg_MAY})
    foreach(path ${visible})
        get_filename_component(folder ${view}/${path} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${view}/${path} SYMBOLIC)
    endforeach()
    set(files "")
    foreach(own ${arg_OWN})
        file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${own}/*.cpp
             ${CMAKE_SOURCE_DIR}/${own}/*.h ${CMAKE_SOURCE_DIR}/${own}/*.c)
        list(APPEND files ${found})
    endforeach()
    set(stamp ${CMAKE_BINARY_DIR}/views/${room}.checked)
    # The lists go to the script joined by "|", as a command's argument cannot hold a ";".
    list(JOIN visible "|" joined_visible)
    list(JOIN arg_TABLES "|" tables)
    list(JOIN files "|" joined)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DROOM=${room} -DVISIBLE=${joined_visible} -DTABLES=${tables}
                -DFILES=${joined} -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/check_room.cmake
        DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/check_room.cmake
        COMMENT "Checking the includes of the room ${room}"
        VERBATIM)
    add_custom_target(olvan_room_${room} ALL DEPENDS ${stamp})
    list(JOIN arg_OWN " " own)
    list(JOIN arg_MAY " " may)
    file(APPEND ${CMAKE_BINARY_DIR}/rooms.txt "${room}\t${own}\t${may}\n")
endfunction()

# olvan_library(NAME ROOM [TOOL] SOURCE... [LINKS LIBRARY...]) makes the room's library NAME in each
# flavour of this build, linking the same flavour of each LIBRARY. Its sources are compiled with
# the room's view as their include path, warnings as errors, and, but for a TOOL, without
# exceptions or RTTI, as the patcher is.
function(olvan_library name room)
    cmake_parse_arguments(PARSE_ARGV 2 arg "TOOL" "" "LINKS")
    foreach(flavour ${OLVAN_FLAVOURS})
        set(target ${name}${OLVAN_SUFFIX_${flavour}})
        add_library(${target} STATIC ${arg_UNPARSED_ARGUMENTS})
        olvan_room_flags(${target} ${room})
        if(NOT arg_TOOL)
            target_compile_options(${target} PRIVATE
                $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
        endif()
        target_compile_options(${target} PRIVATE ${OLVAN_OPTIONS_${flavour}})
        target_link_options(${target} INTERFACE ${OLVAN_LINK_${flavour}})
        foreach(library ${arg_LINKS})
            target_link_libraries(${target} PUBLIC ${library}${OLVAN_SUFFIX_${flavour}})
        endforeach()
    endforeach()
endfunction()

# Compiles a target of the room: its view as its include path, the generated tables beside it
# where it has some, warnings as errors, and its includes checked first.
function(olvan_room_flags target room)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/views/${room})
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

# olvan_payload_store(OUTPUT NAME RECORD [NAME RECORD ...]) writes OUTPUT, a resource script (.rc)
# for Windows or an assembly file (.S) otherwise, that stores each RECORD file under NAME: as
# resources of type "BIN" in language 1041 in the Windows program, as read-only data with a table
# of names in the native one.
function(olvan_payload_store output)
    set(names "")
    set(records "")
    set(pairs ${ARGN})
    while(pairs)
        list(POP_FRONT pairs name record)
        list(APPEND names ${name})
        list(APPEND records ${record})
    endwhile()
    list(LENGTH names count)
    math(EXPR last "${count} - 1")
    if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
        # windres joins adjacent quoted strings and reads a bare name that starts with digits as a
        # number: each name is quoted, the type is a bare word, and a statement stands between
        # two resources.
        set(text "// Generated by the build: the payload records of the program.\n")
        foreach(name record IN ZIP_LISTS names records)
            string(APPEND text "LANGUAGE 0x11, 1\n\"${name}\" BIN \"${record}\"\n")
        endforeach()
    else()
        set(text "/* Generated by the build: the payload records of the program. */\n")
        set(table "")
        foreach(i RANGE ${last})
            list(GET names ${i} name)
            list(GET records ${i} record)
            string(APPEND text
                "    .section .rodata.payloads,\"a\"\n"
                "    .balign 16\n"
                "payload_${i}:\n"
                "    .incbin \"${record}\"\n"
                "payload_${i}_end:\n"
                "    .section .rodata.payload_names,\"a\"\n"
                "name_${i}:\n"
                "    .asciz \"${name}\"\n")
            string(APPEND table "    .dc.a name_${i}, payload_${i}, payload_${i}_end\n")
        endforeach()
        string(APPEND text
            "    .section .data.rel.ro,\"aw\"\n"
            "    .balign 16\n"
            "    .globl PayloadStoreEntries\n"
            "PayloadStoreEntries:\n"
            "${table}"
            "    .section .rodata\n"
            "    .balign 4\n"
            "    .globl PayloadStoreCount\n"
            "PayloadStoreCount:\n"
            "    .long ${count}\n"
            "    .section .note.GNU-stack,\"\",@progbits\n")
    endif()
    file(CONFIGURE OUTPUT ${output} CONTENT "${text}" @ONLY)
    set_source_files_properties(${output} PROPERTIES GENERATED TRUE OBJECT_DEPENDS "${records}")
endfunction()

# olvan_windows_program(NAME RESOURCE-SCRIPT) links an image of the Windows program with those
# payloads and the version resource that platform/win32 makes.
function(olvan_windows_program name script)
    add_executable(${name} WIN32 ${CMAKE_SOURCE_DIR}/platform/win32/win_main.cpp ${script}
        ${CMAKE_BINARY_DIR}/platform/win32/version.rc)
    olvan_room_flags(${name} platform_win32)
    target_compile_options(${name} PRIVATE ${OLVAN_OPTIONS_release})
    # The platform is chosen at link time: the flow and the extraction call it, and come first.
    target_link_libraries(${name} PRIVATE olvan_flow olvan_replace olvan_decoder olvan_platform_win32)
    # The runtime's own libraries go in, so that no DLL needs to stand beside the image.
    target_link_options(${name} PRIVATE -static -s -Wl,--gc-sections)
    add_dependencies(${name} records)
endfunction()

# olvan_native_program(NAME STORE.S FLAVOUR FOLDER) links a native update program of that flavour
# with that payload store, as FOLDER/NAME. The target is NAME, and NAME-FLAVOUR for a flavour other
# than release.
function(olvan_native_program name store flavour folder)
    set(suffix ${OLVAN_SUFFIX_${flavour}})
    set(target ${name})
    if(NOT flavour STREQUAL release)
        set(target ${name}-${flavour})
    endif()
    add_executable(${target} ${CMAKE_SOURCE_DIR}/cli/main.cpp ${store})
    olvan_room_flags(${target} cli)
    target_compile_options(${target} PRIVATE
        $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti ${OLVAN_OPTIONS_${flavour}}>)
    # The platform is chosen at link time: the flow and the extraction call it, and come first.
    target_link_libraries(${target} PRIVATE olvan_cli${suffix} olvan_flow${suffix}
        olvan_replace${suffix} olvan_decoder${suffix} olvan_platform_posix${suffix} olvan_boxes${suffix})
    # Nothing of the C++ library is used: the program needs the C library, libyaml and jansson.
    target_link_options(${target} PRIVATE -Wl,--as-needed)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${folder})
    add_dependencies(${target} records)
endfunction()

# -- The tests ------------------------------------------------------------------------------------

# olvan_test_variant(NAME NAME RECORD [NAME RECORD ...]) links a variant of the program whose store
# holds those records, made for the tests and never shipped: the Windows image in variants/ of a
# Windows build; the native program of both flavours, in variants/ and sanitized/variants/ of the
# native build.
function(olvan_test_variant name)
    if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
        olvan_payload_store(${CMAKE_BINARY_DIR}/${name}.rc ${ARGN})
        olvan_windows_program(olvan-update-${name} ${CMAKE_BINARY_DIR}/${name}.rc)
        set_target_properties(olvan-update-${name} PROPERTIES
            RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/variants)
        return()
    endif()
    set(store ${CMAKE_CURRENT_BINARY_DIR}/store-${name}.S)
    olvan_payload_store(${store} ${ARGN})
    olvan_native_program(olvan-update-${name} ${store} release ${CMAKE_BINARY_DIR}/variants)
    olvan_native_program(olvan-update-${name} ${store} sanitized
        ${CMAKE_BINARY_DIR}/sanitized/variants)
    add_dependencies(olvan-update-${name} test_records)
    add_dependencies(olvan-update-${name}-sanitized test_records)
endfunction()

# olvan_unit_tests(NAME SOURCE... LIBRARIES LIBRARY...) builds a GoogleTest program under the
# sanitizers, linking the sanitized flavour of each library, and has CTest run each of its tests
# with the label "unit" (ctest -L unit).
function(olvan_unit_tests name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES")
    add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
    olvan_tool_flags(${name})
    target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${OLVAN_OPTIONS_sanitized}>)
    target_link_options(${name} PRIVATE ${OLVAN_LINK_sanitized})
    target_compile_definitions(${name} PRIVATE OLVAN_RECORD_DIR="${OLVAN_RECORD_DIR}"
        OLVAN_TEXTS_PATH="${CMAKE_SOURCE_DIR}/tests/support/texts.tsv")
    foreach(library ${arg_LIBRARIES})
        target_link_libraries(${name} PRIVATE ${library}_sanitized)
    endforeach()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
    add_dependencies(${name} records)
    # The unit tests' programs, which the preset "unit" builds (tests/CMakeLists.txt).
    add_dependencies(unit_tests ${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
endfunction()

# olvan_fuzzer(NAME SOURCE [LIBRARY...]) builds a libFuzzer target that links the library of the
# reader that it feeds, where the reader is not a header of its own.
function(olvan_fuzzer name source)
    add_executable(${name} ${source})
    olvan_tool_flags(${name})
    target_compile_options(${name} PRIVATE ${OLVAN_OPTIONS_release})
    # The sanitizers' runtime too, for a target that links no library of the tree.
    target_link_options(${name} PRIVATE -fsanitize=fuzzer ${OLVAN_LINK_release})
    target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

# -- The builds that the native build drives ------------------------------------------------------

# olvan_native_program_folders() adds the folders of the native program, after its records and
# its decoder: the replace, the flow, the readers of Wine's and the launchers' files, the native platform and
# its boxes, the command line, its catalogues and its packages. A macro, so that what they set for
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
    add_subdirectory(packaging)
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
