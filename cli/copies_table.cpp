#include "cli/copies_table.h"

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "boxes/backend.h"
#include "boxes/dialog_program.h"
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

// Room for a path shortened to ShortLength characters of UTF-8.
constexpr size_t ShortLength = 48, ShortRoom = 4 * ShortLength + 4;

struct Table {
    const FoundPrefix *copies[MaxChoiceRows];
    char described[MaxChoiceRows][320];
    char folders[MaxChoiceRows][PathRoom];
    char prefixes[MaxChoiceRows][PATH_MAX];
    char lines[MaxChoiceRows][PATH_MAX + PathRoom + 400];
    char labels[MaxChoiceRows][320 + 2 * ShortRoom + 16];
    char tooltips[MaxChoiceRows][320 + PATH_MAX + PathRoom + 8];
    ChoiceRow rows[MaxChoiceRows];
    size_t count;
};
Table Copies;

// path with the home's folder as "~", as a player's file manager shows it.
void FromTheHome(const char *path, char (&out)[PATH_MAX]) {
    const char *home = std::getenv("HOME");
    const size_t length = home ? std::strlen(home) : 0;
    if (length > 1 && std::strncmp(path, home, length) == 0 && path[length] == '/')
        std::snprintf(out, sizeof out, "~%s", path + length);
    else
        std::snprintf(out, sizeof out, "%s", path);
}

} // namespace

void PathInABox(const char *path, char *out, size_t room) {
    char home[PATH_MAX];
    FromTheHome(path, home);
    size_t used = 0, line = 0;
    out[0] = 0;
    // Each part up to and including its '/', on the line where it fits, else on the next.
    for (const char *part = home; *part;) {
        const char *slash = std::strchr(part, '/');
        const char *end = slash ? slash + 1 : part + std::strlen(part);
        const size_t characters = CharactersIn(part, end, InUtf8);
        const bool breaks = line > 0 && line + characters > BoxPathLine;
        const size_t bytes = size_t(end - part) + breaks;
        if (used + bytes >= room) return;
        if (breaks) out[used++] = '\n', line = 0;
        std::memcpy(out + used, part, size_t(end - part));
        used += size_t(end - part);
        out[used] = 0;
        line += characters;
        part = end;
    }
}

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
        FromTheHome(copy.path, Copies.prefixes[i]);
        std::snprintf(Copies.lines[i], sizeof Copies.lines[i], "%s  (%s, %s)", copy.path,
                      Copies.described[i], Copies.folders[i]);
        char prefix[ShortRoom], folder[ShortRoom];
        ShortenMiddle(Copies.prefixes[i], ShortLength, prefix, sizeof prefix);
        ShortenMiddle(Copies.folders[i], ShortLength, folder, sizeof folder);
        std::snprintf(Copies.labels[i], sizeof Copies.labels[i], "%s \u2014 %s (%s)",
                      Copies.described[i], prefix, folder);
        std::snprintf(Copies.tooltips[i], sizeof Copies.tooltips[i], "%s\n%s\n%s",
                      Copies.described[i], copy.path, Copies.folders[i]);
        Copies.rows[i] = {
            {LauncherName(copy.launcher), copy.name, Copies.prefixes[i], Copies.folders[i]},
            Copies.lines[i],
            Copies.tooltips[i],
            Copies.labels[i]};
    }
    return {
        {_("Launcher"), _("Name"), _("Wine prefix"), _("Game folder")}, Copies.rows, Copies.count};
}

const FoundPrefix &CopyOfRow(size_t row) {
    return *Copies.copies[row];
}
