# The rooms of the tree, each a folder with one job, and what each may include besides its own
# folders: the one list of them (olvan_room, cmake/functions.cmake). The README's table of rooms is
# checked against it. The tests and the build's own tools see the whole tree.
file(REMOVE ${CMAKE_BINARY_DIR}/rooms.txt)

olvan_room(shared OWN shared)
olvan_room(payload OWN payload MAY shared/little_endian.h)
olvan_room(replace OWN replace MAY payload texts platform/platform.h shared)
olvan_room(flow OWN flow MAY replace payload texts platform/platform.h shared)
olvan_room(wine OWN wine MAY shared TABLES cp932_table.inc upcase_table.inc)
olvan_room(launchers OWN launchers MAY wine shared flow/game.h)
olvan_room(platform_posix OWN platform/posix MAY platform/platform.h wine shared)
olvan_room(platform_win32 OWN platform/win32 MAY platform/platform.h flow/program.h texts shared)
olvan_room(boxes OWN boxes MAY platform/platform.h wine shared texts/messages.h)
olvan_room(cli OWN cli
    MAY boxes launchers platform/platform.h platform/posix wine shared flow/program.h flow/check.h
        texts)
olvan_room(pack OWN tools/pack
    MAY payload/expand.h payload/format.h payload/record.h payload/sum.h payload/crc64.h
        shared/little_endian.h)
