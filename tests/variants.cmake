# The program variants of the end-to-end tests, the same for both programs: stores that lack a
# payload, or hold a broken record under the payload's name beside the sum of the payload that it
# stands for. OLVAN_TEST_RECORD_DIR holds the broken records (see tests/records/make_test_records.cpp).
set(exe OLVAN.PCK ${OLVAN_EXE_RECORD} OLVAN.SUM ${OLVAN_EXE_SUM})
set(voice 12QAAS03.PCK ${OLVAN_VOICE_RECORD} 12QAAS03.SUM ${OLVAN_VOICE_SUM})
olvan_test_variant(no-exe-payload ${voice})
olvan_test_variant(no-voice-payload ${exe})
foreach(broken CUT BEFORE PAST HUGE)
    string(TOLOWER ${broken} name)
    olvan_test_variant(${name} OLVAN.PCK ${OLVAN_TEST_RECORD_DIR}/${broken}.PCK OLVAN.SUM ${OLVAN_EXE_SUM}
        ${voice})
endforeach()
olvan_test_variant(voice-cut ${exe} 12QAAS03.PCK ${OLVAN_TEST_RECORD_DIR}/CUT.PCK 12QAAS03.SUM
    ${OLVAN_VOICE_SUM})
