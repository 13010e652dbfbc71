#include "cli/copies_table.h"

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "boxes/way.h"
#include "launchers/found_prefix.h"
#include "shared/characters.h"
#include "shared/path_limits.h"
#include "shared/translation.h"
#include "wine/cp932.h"

namespace {

const char *const LauncherNames[] = {
    "Wine",
    "winetricks",
    "Steam",
    "Lutris",
    "Bottles",
    "Heroic",
    "umu-launcher",
    "Faugus Launcher",
    "CrossOver",
    "PlayOnLinux",
    N_("Wine's menu"), // an entry that Wine's menu builder wrote
    N_("home"),        // a folder of the home
};
static_assert(sizeof LauncherNames / sizeof LauncherNames[0] == LauncherHome + 1,
              "a name for each launcher");

const char *LauncherName(Launcher launcher) {
    return launcher >= LauncherWineMenu ? _(LauncherNames[launcher]) : LauncherNames[launcher];
}

struct Table {
    const FoundPrefix *copies[MaxChoiceRows];
    char described[MaxChoiceRows][320];
    char folders[MaxChoiceRows][PathRoom];
    char lines[MaxChoiceRows][PATH_MAX + PathRoom + 400];
    ChoiceRow rows[MaxChoiceRows];
    size_t count;
};
Table Copies;

} // namespace

void DescribeCopy(const FoundPrefix &copy, char *out, size_t room) {
    std::snprintf(out, room, "%s%s%s", LauncherName(copy.launcher), copy.name[0] ? ": " : "",
                  copy.name);
}

const char *GameFolderOf(const FoundPrefix &copy, char (&utf8)[PathRoom]) {
    // A folder in UTF-8 is shown as it is.
    if (copy.folderEncoding == InUtf8)
        std::snprintf(utf8, sizeof utf8, "%s", copy.installFolder);
    else if (!Cp932ToUtf8(copy.installFolder, std::strlen(copy.installFolder), utf8, sizeof utf8,
                          false))
        std::strcpy(utf8, "?");
    return utf8;
}

ChoiceList CopiesAsRows(const FoundPrefixes &found, bool lastUsedFirst) {
    Copies.count = found.Count() < MaxChoiceRows ? found.Count() : MaxChoiceRows;
    for (size_t i = 0; i < Copies.count; i++) Copies.copies[i] = &found[i];
    if (lastUsedFirst)
        std::qsort(Copies.copies, Copies.count, sizeof *Copies.copies,
                   [](const void *a, const void *b) {
                       const FoundPrefix &x = **static_cast<const FoundPrefix *const *>(a);
                       const FoundPrefix &y = **static_cast<const FoundPrefix *const *>(b);
                       if (x.lastUsed != y.lastUsed) return x.lastUsed > y.lastUsed ? -1 : 1;
                       return std::strcmp(x.path, y.path);
                   });
    for (size_t i = 0; i < Copies.count; i++) {
        const FoundPrefix &copy = *Copies.copies[i];
        DescribeCopy(copy, Copies.described[i], sizeof Copies.described[i]);
        GameFolderOf(copy, Copies.folders[i]);
        std::snprintf(Copies.lines[i], sizeof Copies.lines[i], "%s  (%s, %s)", copy.path,
                      Copies.described[i], Copies.folders[i]);
        Copies.rows[i] = {{LauncherName(copy.launcher), copy.name, copy.path, Copies.folders[i]},
                          Copies.lines[i]};
    }
    return {
        {_("Launcher"), _("Name"), _("Wine prefix"), _("Game folder")}, Copies.rows, Copies.count};
}

const FoundPrefix &CopyOfRow(size_t row) {
    return *Copies.copies[row];
}
