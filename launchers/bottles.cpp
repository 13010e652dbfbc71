// Bottles keeps each bottle, a prefix, in its bottles folder: $XDG_DATA_HOME/bottles/bottles, or
// the folder that data.yml's custom_bottles_path names where it exists (Manager.__init__ in
// bottles/backend/managers/manager.py). A bottle made elsewhere leaves a folder there whose
// placeholder.yml names it by its Path (create_bottle, check_bottles).
#include <sys/stat.h>

#include <climits>
#include <initializer_list>

#include "launchers/search.h"
#include "launchers/yaml_file.h"
#include "shared/folder_entries.h"
#include "shared/mapped_file.h"

namespace {

bool IsFolder(const char *path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Bottles' data folder: its bottles, and data.yml.
void SearchData(Search &search, const char *data) {
    char bottles[PATH_MAX], path[PATH_MAX];
    if (!Compose(bottles, "%s/bottles", data)) return;
    if (Compose(path, "%s/data.yml", data)) {
        const MappedFile file(path);
        if (file.Text()) {
            const YamlFile yaml(file.Text(), file.Size());
            const char *custom = yaml.Scalar({"custom_bottles_path"});
            if (custom && IsFolder(custom)) Compose(bottles, "%s", custom);
        }
    }
    ForEachEntry(bottles, [&](const char *name) {
        char bottle[PATH_MAX], placeholder[PATH_MAX];
        if (!Compose(bottle, "%s/%s", bottles, name) ||
            !Compose(placeholder, "%s/placeholder.yml", bottle))
            return true;
        const MappedFile file(placeholder);
        if (!file.Text()) {
            search.Consider(bottle);
            return true;
        }
        const YamlFile yaml(file.Text(), file.Size());
        if (const char *elsewhere = yaml.Scalar({"Path"})) search.Consider(elsewhere);
        return true;
    });
}

} // namespace

void SearchBottles(Search &search) {
    char path[PATH_MAX];
    if (search.DataHome() && Compose(path, "%s/bottles", search.DataHome()))
        SearchData(search, path);
    if (Compose(path, "%s/.var/app/com.usebottles.bottles/data/bottles", search.Home()))
        SearchData(search, path);
}
