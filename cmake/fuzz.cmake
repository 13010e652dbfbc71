# The libFuzzer targets, in a tree of their own that clang builds (the native build drives it).
# Every room's library is built with the fuzzer's coverage and the sanitizers, which watch each
# read and write; the targets link the libraries of the readers that they feed.
set(OLVAN_OPTIONS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -g)
set(OLVAN_LINK -fsanitize=address,undefined)

add_subdirectory(payload)
# Every byte value means something to the decoder, so tracing its comparisons teaches the fuzzer
# little, and it cost half the time of a run: without it, millions of runs fit in 300 s.
target_compile_options(olvan_decoder PRIVATE -fno-sanitize-coverage=trace-cmp)
add_subdirectory(tools)
add_subdirectory(wine)
add_subdirectory(launchers)
add_subdirectory(tests/fuzz)
