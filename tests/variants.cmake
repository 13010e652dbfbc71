# The program variants of the end-to-end tests, the same for both programs and in each build that
# makes the program: stores that leave a payload out, or hold a broken record of the tests
# (tests/records/make_test_records.cpp) under a payload's name, beside the sum of the payload that
# it stands for.
olvan_test_variant(no-exe-payload LEAVE_OUT EXE)
olvan_test_variant(no-voice-payload LEAVE_OUT VOICE)
foreach(broken CUT BEFORE PAST HUGE)
    string(TOLOWER ${broken} name)
    olvan_test_variant(${name} RECORDS OLVAN.PCK ${broken}.PCK)
endforeach()
olvan_test_variant(voice-cut RECORDS 12QAAS03.PCK CUT.PCK)
