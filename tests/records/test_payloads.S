/* The unit tests' store: the program's own, and the tests' small records, sound and broken, each
 * beside the sum of what it stands for (UNSUMMED has none). */
#define MORE_PAYLOADS                                                                            \
    STORED(empty, "EMPTY.PCK"); STORED(empty_sum, "EMPTY.SUM");                                  \
    STORED(negstamp, "NEGSTAMP.PCK"); STORED(negstamp_sum, "NEGSTAMP.SUM");                      \
    STORED(lines, "LINES.PCK"); STORED(lines_sum, "LINES.SUM");                                  \
    STORED(cut, "CUT.PCK"); STORED(cut_sum, "CUT.SUM");                                          \
    STORED(before, "BEFORE.PCK"); STORED(before_sum, "BEFORE.SUM");                              \
    STORED(past, "PAST.PCK"); STORED(past_sum, "PAST.SUM");                                      \
    STORED(huge, "HUGE.PCK"); STORED(huge_sum, "HUGE.SUM");                                      \
    STORED(short, "SHORT.PCK"); STORED(short_sum, "SHORT.SUM");                                  \
    STORED(restamped, "RESTAMPED.PCK"); STORED(restamped_sum, "RESTAMPED.SUM");                  \
    STORED(changed, "CHANGED.PCK"); STORED(changed_sum, "CHANGED.SUM");                          \
    STORED(unsummed, "UNSUMMED.PCK")
#include "resources/payloads.S"
