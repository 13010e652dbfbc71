// Windows paths of a Wine prefix, mapped to the Unix paths that Wine would use for them.
#pragma once

#include <cstddef>

#include "shared/characters.h"

// Maps windowsPath (in code page 932, or in UTF-8, as encoding says) to a Unix path in unixPath, as
// Wine does for a Windows program started in the current folder. First the full path is made as
// text, as Windows makes it: from a drive's root ("C:\..."), from the current drive's root
// ("\..."), or from the current folder
// ("..." and, on the current folder's drive, "C:..."), with "." and ".." resolved and no higher
// than the root, a period dropped from the end of a name before a separator, and the periods and
// spaces at the end of the path dropped. The current folder is on the drive whose folder holds it;
// where none does, Wine takes it as a \\?\unix\ path, whose root is the first folder of the Unix
// path. Then a drive maps through the prefix's dosdevices/<letter>: link and each name is looked
// up in its folder: the exact name first, then the first entry that Windows takes for the same
// name without regard to case (on no drive, Wine takes the names as they are). A last name that
// matches nothing keeps the name written, for a file or folder to be made. Fails (the path counts
// as missing) for a folder on the way that matches nothing, a name that is not text of its
// encoding, a network or device path, or a result that does not fit.
bool WinePathToUnix(const char *prefix, const char *windowsPath, TextEncoding encoding,
                    char *unixPath, size_t room);
