// The program's own files, installed beside it: below the folder above the program's (/usr for
// /usr/bin/olvan-update, the unpacked archive's folder for its bin/olvan-update), so that an
// archive unpacked anywhere finds them.
#pragma once

#include <climits>

// The file below (a path such as "share/locale") beside the program, in path; false where the
// program's own file cannot be found. started is the program's name as it was started (argv[0]).
bool BesideTheProgram(const char *started, const char *below, char (&path)[PATH_MAX]);
