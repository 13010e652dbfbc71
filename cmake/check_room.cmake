# Checks the includes of one room before it is compiled (cmake/rooms.cmake):
#
#   cmake -DROOM=NAME -DTREE=FOLDER -DVISIBLE=PATHS -DTABLES=NAMES -DFILES=FILES -DSTAMP=FILE
#         -P check_room.cmake
#
# PATHS, NAMES and FILES are lists joined by "|"; TREE is the top of the tree, which every room
# has on its include path. Each quoted include of FILES must name a file from the top of the tree
# that lies in one of the VISIBLE folders or is one of the VISIBLE files, or be one of the generated
# TABLES; an include in angle brackets must not name a file of the tree; and no include may hold a
# "." or ".." step. Writes STAMP where every include passes; otherwise names each one that does not
# and fails.
cmake_minimum_required(VERSION 3.25)

foreach(list VISIBLE TABLES FILES)
    string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()
set(problems "")
foreach(file ${FILES})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
        if(NOT line MATCHES "include[ \t]*([<\"])([^>\"]*)[>\"]")
            continue()
        endif()
        set(quoted ${CMAKE_MATCH_1})
        set(included ${CMAKE_MATCH_2})
        set(fault "")
        if(included MATCHES "(^|/)\\.\\.?(/|$)")
            set(fault "steps through . or ..")
        elseif(quoted STREQUAL "<" AND EXISTS "${TREE}/${included}")
            set(fault "names a file of the tree in angle brackets")
        elseif(quoted STREQUAL "\"" AND NOT included IN_LIST TABLES)
            set(fault "is not among what the room ${ROOM} may include")
            foreach(path ${VISIBLE})
                string(LENGTH "${path}/" length)
                string(SUBSTRING "${included}" 0 ${length} head)
                if(included STREQUAL path OR head STREQUAL "${path}/")
                    set(fault "")
                    break()
                endif()
            endforeach()
        endif()
        if(fault)
            set(closing ${quoted})
            if(quoted STREQUAL "<")
                set(closing ">")
            endif()
            string(APPEND problems "${file}: #include ${quoted}${included}${closing} ${fault}\n")
        endif()
    endforeach()
endforeach()
if(problems)
    message(FATAL_ERROR "${problems}A room includes by the path from the top of the tree, and only "
                        "what it may see (cmake/rooms.cmake).")
endif()
file(WRITE ${STAMP} "")
