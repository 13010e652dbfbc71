# The native program of the archive, for any x86-64 Linux: built against an older C library
# (cmake/bullseye-sysroot.cmake), with libyaml, jansson and GLib linked into it, so that it needs
# nothing but the C library; GTK and SDL are still loaded when a box is shown. The native build
# drives this build and hands it its records and its generated tables. Its package is the
# .tar.gz; the .deb is the native build's, with Debian's shared libraries.
if(NOT OLVAN_RECORDS OR NOT OLVAN_GENERATED)
    message(FATAL_ERROR "The archive's program is built through the native build, which packs its "
                        "records: cmake --preset native && cmake --build --preset native")
endif()
enable_language(ASM)
set(OLVAN_GENERATED_DIR ${OLVAN_GENERATED})
add_custom_target(generated_tables)
# Hardened as the native build's program; the C++ and GCC runtimes, of which it uses next to
# nothing, built in.
set(OLVAN_OPTIONS -D_FORTIFY_SOURCE=2)
set(OLVAN_LINK -Wl,-z,relro,-z,now -static-libgcc -static-libstdc++)
# The libraries that read the launchers' files, from their static archives.
set(OLVAN_STATIC_LIBRARIES ON)

add_subdirectory(resources)
add_subdirectory(payload)
olvan_native_program_folders()
add_subdirectory(packaging)
