/* The native program's store: the two records and the sums of their payloads, as read-only data,
 * with a table of their names that platform/posix/payload_store.cpp reads. The assembler takes
 * each file by its name from the first folder of its -I options that holds it: a test variant's
 * folder of broken records under the payloads' names, then the build's records. A test variant
 * may leave a payload out (WITHOUT_EXE, WITHOUT_VOICE); the unit tests' store adds its own
 * records (MORE_PAYLOADS). */

#if defined(__LP64__)
#define ROW_SIZE 24
#else
#define ROW_SIZE 12
#endif

/* One stored file: its bytes, its name, and its row of the table (name, first byte, end). */
#define STORED(label, file)                                                                      \
    .section .rodata.payloads, "a";                                                              \
    .balign 16;                                                                                  \
    label: .incbin file;                                                                         \
    label##_end:                                                                                 \
    .section .rodata.payload_names, "a";                                                         \
    label##_name: .asciz file;                                                                   \
    .section .data.rel.ro.payload_table, "aw";                                                   \
    .dc.a label##_name, label, label##_end

    .section .data.rel.ro.payload_table, "aw"
    .balign 16
    .globl PayloadStoreEntries
PayloadStoreEntries:

#ifndef WITHOUT_EXE
STORED(exe_record, "OLVAN.PCK")
STORED(exe_sum, "OLVAN.SUM")
#endif
#ifndef WITHOUT_VOICE
STORED(voice_record, "12QAAS03.PCK")
STORED(voice_sum, "12QAAS03.SUM")
#endif
#ifdef MORE_PAYLOADS
MORE_PAYLOADS
#endif

    .section .data.rel.ro.payload_table, "aw"
table_end:
    .section .rodata
    .balign 4
    .globl PayloadStoreCount
PayloadStoreCount:
    .long (table_end - PayloadStoreEntries) / ROW_SIZE
    .section .note.GNU-stack, "", @progbits
