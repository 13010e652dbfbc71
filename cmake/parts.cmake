# The parts of the program and the files each may include. A part's one include path is its view:
# a folder of links into the source tree that holds only what the part may use, so that an include
# across a boundary (the core reaching into a platform or into the packer, say) fails to compile.
#
#   part             may include
#   payload          payload/, texts/, platform/platform.h
#   flow             flow/, payload/, texts/, platform/platform.h
#   platform_posix   platform/posix/, platform/platform.h, flow/program.h, texts/
#   platform_win32   platform/win32/, platform/platform.h, flow/program.h
#   pack             tools/pack/, and of the decoder payload/expand.h, format.h and record.h
#
# The tests and the build's own tools see the whole tree.
set(OLVAN_VIEW_payload payload texts platform/platform.h)
set(OLVAN_VIEW_flow flow payload texts platform/platform.h)
set(OLVAN_VIEW_platform_posix platform/posix platform/platform.h flow/program.h texts)
set(OLVAN_VIEW_platform_win32 platform/win32 platform/platform.h flow/program.h)
set(OLVAN_VIEW_pack tools/pack payload/expand.h payload/format.h payload/record.h)

# Makes the view of a part in the build folder: a link for each file or folder it may include, at
# the same place as in the source tree, and nothing else.
function(olvan_make_view part)
    set(view ${CMAKE_BINARY_DIR}/views/${part})
    file(REMOVE_RECURSE ${view})
    foreach(path ${OLVAN_VIEW_${part}})
        get_filename_component(folder ${view}/${path} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${view}/${path} SYMBOLIC)
    endforeach()
endfunction()

foreach(part payload flow platform_posix platform_win32 pack)
    olvan_make_view(${part})
endforeach()

# olvan_part(TARGET PART) compiles TARGET as a part of the program: its view is its include path,
# and warnings are errors.
function(olvan_part target part)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/views/${part})
endfunction()

# The patcher itself is built without exceptions and RTTI.
function(olvan_patcher_part target part)
    olvan_part(${target} ${part})
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
endfunction()

# olvan_core(SUFFIX [COMPILE-OPTION ...]) compiles the core once for a platform: the object
# libraries olvan_payload_SUFFIX and olvan_flow_SUFFIX, with those options besides.
function(olvan_core suffix)
    add_library(olvan_payload_${suffix} OBJECT
        ${CMAKE_SOURCE_DIR}/payload/expand.cpp
        ${CMAKE_SOURCE_DIR}/payload/extract.cpp)
    olvan_patcher_part(olvan_payload_${suffix} payload)
    add_library(olvan_flow_${suffix} OBJECT
        ${CMAKE_SOURCE_DIR}/flow/compose_path.cpp
        ${CMAKE_SOURCE_DIR}/flow/install_folder.cpp
        ${CMAKE_SOURCE_DIR}/flow/locate_target.cpp
        ${CMAKE_SOURCE_DIR}/flow/program.cpp
        ${CMAKE_SOURCE_DIR}/flow/run_update.cpp
        ${CMAKE_SOURCE_DIR}/flow/voice_files.cpp)
    olvan_patcher_part(olvan_flow_${suffix} flow)
    foreach(target olvan_payload_${suffix} olvan_flow_${suffix})
        target_compile_options(${target} PRIVATE ${ARGN})
    endforeach()
endfunction()

# A build tool or a test, which may include anything of the tree.
function(olvan_tool_flags target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# The tests run under AddressSanitizer and UndefinedBehaviorSanitizer, which stop at the first
# fault.
set(OLVAN_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
