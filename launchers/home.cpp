// A prefix that no launcher lists may still be a folder of the home, hidden or not: ~/.wine32, as
// guides for old 32-bit games advise, or ~/.wine-olvan. A folder counts as a prefix where it holds
// what Wine makes of every prefix: its two hives and drive C:.
#include <climits>
#include <initializer_list>

#include "launchers/prefix_search.h"
#include "launchers/search.h"
#include "shared/folder_entries.h"

namespace {

bool IsPrefix(const char *folder) {
    for (const char *part : {"system.reg", "user.reg", "drive_c"}) {
        char path[PATH_MAX];
        if (!Compose(path, "%s/%s", folder, part) || !Exists(path)) return false;
    }
    return true;
}

} // namespace

void SearchHome(Search &search) {
    ForEachEntry(search.Home(), [&](const char *name) {
        char folder[PATH_MAX];
        if (Compose(folder, "%s/%s", search.Home(), name) && IsPrefix(folder))
            search.Consider(folder, {LauncherHome, name});
        return true;
    });
}
