// A prefix that no launcher lists may still be a folder of the home, hidden or not: ~/.wine32, as
// guides for old 32-bit games advise, or ~/.wine-olvan.
#include "launchers/home.h"

#include <climits>

#include "launchers/found_prefix.h"
#include "launchers/paths.h"
#include "launchers/search.h"
#include "shared/folder_entries.h"

void SearchHome(Search &search) {
    ForEachEntry(search.Home(), [&](const char *name) {
        char folder[PATH_MAX];
        if (FormatPath(folder, "%s/%s", search.Home(), name) && IsWinePrefix(folder))
            search.LookAt(folder, {LauncherHome, name});
        return true;
    });
}
