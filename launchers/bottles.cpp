// Bottles keeps each bottle, a prefix, in its bottles folder: $XDG_DATA_HOME/bottles/bottles, or
// the folder that data.yml's custom_bottles_path names where it exists (Manager.__init__ in
// bottles/backend/managers/manager.py). A bottle made elsewhere leaves a folder there whose
// placeholder.yml names it by its Path (create_bottle, check_bottles). Each bottle's bottle.yml
// holds its Name (bottles/backend/models/config.py).
#include "launchers/bottles.h"

#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <initializer_list>

#include "launchers/found_prefix.h"
#include "launchers/paths.h"
#include "launchers/search.h"
#include "launchers/yaml_file.h"
#include "shared/file_text.h"
#include "shared/folder_entries.h"

namespace {

bool IsFolder(const char *path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// The bottle at bottle, by the Name of its bottle.yml, else by the name of its folder.
void ConsiderBottle(Search &search, const char *bottle) {
    char path[PATH_MAX];
    const FileText file(FormatPath(path, "%s/bottle.yml", bottle) ? path : "", LauncherFileLimit);
    const YamlFile yaml(file.Text() ? file.Text() : "", file.Size());
    const char *name = yaml.Scalar({"Name"});
    search.LookAt(bottle, {LauncherBottles, name ? name : BaseName(bottle)});
}

// Bottles' data folder: its bottles, and data.yml.
void SearchData(Search &search, const char *data) {
    char bottles[PATH_MAX], path[PATH_MAX];
    if (!FormatPath(bottles, "%s/bottles", data)) return;
    if (FormatPath(path, "%s/data.yml", data)) {
        const FileText file(path, LauncherFileLimit);
        if (file.Text()) {
            const YamlFile yaml(file.Text(), file.Size());
            const char *custom = yaml.Scalar({"custom_bottles_path"});
            if (custom && IsFolder(custom)) FormatPath(bottles, "%s", custom);
        }
    }
    ForEachEntry(bottles, [&](const char *name) {
        char bottle[PATH_MAX], placeholder[PATH_MAX];
        if (!FormatPath(bottle, "%s/%s", bottles, name) ||
            !FormatPath(placeholder, "%s/placeholder.yml", bottle))
            return true;
        const FileText file(placeholder, LauncherFileLimit);
        if (!file.Text()) {
            ConsiderBottle(search, bottle);
            return true;
        }
        const YamlFile yaml(file.Text(), file.Size());
        if (const char *elsewhere = yaml.Scalar({"Path"})) ConsiderBottle(search, elsewhere);
        return true;
    });
}

} // namespace

void SearchBottles(Search &search) {
    char path[PATH_MAX];
    if (search.DataHome() && FormatPath(path, "%s/bottles", search.DataHome()))
        SearchData(search, path);
    if (FormatPath(path, "%s/.var/app/com.usebottles.bottles/data/bottles", search.Home()))
        SearchData(search, path);
}
