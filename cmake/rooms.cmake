# The rooms of the tree, each a folder with one job, and what each may include. A room is compiled
# with one include path, its view: a folder of links into the source tree that holds only what the
# room may use, so that an include across a boundary fails to compile. And before a room is
# compiled, the build checks that each of its includes names its file from the top of the tree,
# within the view: a relative include ("../../payload/format.h") would otherwise reach past it,
# since the compiler looks for a quoted include in the including file's own folder first.
#
#   room             its folders          may include besides
#   payload          payload/             texts/, platform/platform.h
#   flow             flow/                payload/, texts/, platform/platform.h
#   wine             wine/                (nothing; and the tables that the build generates)
#   launchers        launchers/           wine/, flow/game.h
#   platform_posix   platform/posix/      platform/platform.h, wine/
#   platform_win32   platform/win32/      platform/platform.h, flow/program.h
#   cli              cli/                 platform/, launchers/, wine/, flow/program.h and check.h,
#                                         texts/
#   pack             tools/pack/          of the decoder payload/expand.h, format.h and record.h
#
# The tests and the build's own tools see the whole tree.
set(OLVAN_ROOMS payload flow wine launchers platform_posix platform_win32 cli pack)
set(OLVAN_OWN_payload payload)
set(OLVAN_OWN_flow flow)
set(OLVAN_OWN_wine wine)
set(OLVAN_OWN_launchers launchers)
set(OLVAN_OWN_platform_posix platform/posix)
set(OLVAN_OWN_platform_win32 platform/win32)
set(OLVAN_OWN_cli cli)
set(OLVAN_OWN_pack tools/pack)
set(OLVAN_MAY_payload texts platform/platform.h)
set(OLVAN_MAY_flow payload texts platform/platform.h)
set(OLVAN_MAY_wine "")
set(OLVAN_MAY_launchers wine flow/game.h)
set(OLVAN_MAY_platform_posix platform/platform.h wine)
set(OLVAN_MAY_platform_win32 platform/platform.h flow/program.h)
set(OLVAN_MAY_cli platform/platform.h platform/posix launchers wine flow/program.h flow/check.h texts)
set(OLVAN_MAY_pack payload/expand.h payload/format.h payload/record.h)
# The tables that the build generates (tools/), which a room includes by their names alone.
set(OLVAN_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(OLVAN_TABLES_wine cp932_table.inc upcase_table.inc)

# Makes the view of each room in the build folder (a link for each folder or file that it may
# see, at the same place as in the source tree, and nothing else), and the check of its includes.
foreach(room ${OLVAN_ROOMS})
    set(view ${CMAKE_BINARY_DIR}/views/${room})
    file(REMOVE_RECURSE ${view})
    set(visible ${OLVAN_OWN_${room}} ${OLVAN_MAY_${room}})
    foreach(path ${visible})
        get_filename_component(folder ${view}/${path} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${view}/${path} SYMBOLIC)
    endforeach()
    set(files "")
    foreach(own ${OLVAN_OWN_${room}})
        file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${own}/*.cpp
             ${CMAKE_SOURCE_DIR}/${own}/*.h ${CMAKE_SOURCE_DIR}/${own}/*.c)
        list(APPEND files ${found})
    endforeach()
    set(stamp ${CMAKE_BINARY_DIR}/views/${room}.checked)
    # The lists go to the script joined by "|", as a command's argument cannot hold a ";".
    list(JOIN visible "|" visible)
    list(JOIN OLVAN_TABLES_${room} "|" tables)
    list(JOIN files "|" joined)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DROOM=${room} -DVISIBLE=${visible} -DTABLES=${tables}
                -DFILES=${joined} -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/check_room.cmake
        DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/check_room.cmake
        COMMENT "Checking the includes of the room ${room}"
        VERBATIM)
    add_custom_target(olvan_room_${room} DEPENDS ${stamp})
endforeach()

# The flavours of a room's libraries that this build makes, each with its own compile options
# (OLVAN_OPTIONS_<flavour>), the link options that its users take (OLVAN_LINK_<flavour>), and a
# suffix to its name (OLVAN_SUFFIX_<flavour>). Each mode sets them: the native build makes the
# release flavour and, for the tests, the sanitized one.
set(OLVAN_FLAVOURS release)
set(OLVAN_SUFFIX_release "")
set(OLVAN_SUFFIX_sanitized _sanitized)
# AddressSanitizer and UndefinedBehaviorSanitizer, which stop at the first fault.
set(OLVAN_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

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
