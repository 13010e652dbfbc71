# Installing the native program, and its packages: cmake --install puts bin/olvan-update and its
# manual page below the prefix given; cpack makes a .deb and a .tar.gz of the same.
include(GNUInstallDirs)

# The manual page goes in compressed, as Debian keeps them.
set(OLVAN_MANUAL ${CMAKE_BINARY_DIR}/olvan-update.1.gz)
add_custom_command(OUTPUT ${OLVAN_MANUAL}
    COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/docs/olvan-update.1 > ${OLVAN_MANUAL}
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/olvan-update.1
    COMMENT "Compressing the manual page")
add_custom_target(manual ALL DEPENDS ${OLVAN_MANUAL})

install(TARGETS olvan-update RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${OLVAN_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME olvan-update)
set(CPACK_PACKAGE_VENDOR "olvan-update")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Brings the copy of Olvan installed in a Wine prefix to version 1.04")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_FILE_NAME olvan-update-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "olvan-update maintainers")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The C library is all the program needs; SDL draws its boxes where it is installed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libsdl2-2.0-0")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "It finds the game's Wine prefix where launchers keep them, asks, and writes the new\n executable and voice file over the installed ones, each whole beside it first.")
include(CPack)
