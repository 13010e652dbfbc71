# The sanitized build: the native program, its test variants and the unit tests, every library
# built under AddressSanitizer and UndefinedBehaviorSanitizer, which stop at the first fault. The
# native build drives it in build/native/sanitized (cmake --build --preset sanitized), hands it
# its records, the tests' records and its generated tables, and CTest runs its unit tests with
# the native build's tests.
if(NOT OLVAN_RECORDS OR NOT OLVAN_TEST_RECORDS OR NOT OLVAN_GENERATED)
    message(FATAL_ERROR "The sanitized build is made through the native build, which packs its "
                        "records: cmake --preset native && cmake --build --preset sanitized")
endif()
enable_language(ASM)
include(CTest)
set(OLVAN_OPTIONS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
    -O1)
set(OLVAN_LINK -fsanitize=address,undefined -fno-sanitize-recover=all)
set(OLVAN_GENERATED_DIR ${OLVAN_GENERATED})
add_custom_target(generated_tables)
set(OLVAN_TEST_RECORD_DIR ${OLVAN_TEST_RECORDS})

add_subdirectory(resources)
add_subdirectory(payload)
# The packer, whose tests run olvan-pack.
add_subdirectory(tools/pack)
olvan_native_program_folders()
add_subdirectory(tests)
