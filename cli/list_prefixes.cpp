#include "cli/list_prefixes.h"

#include <cstddef>
#include <cstdio>

#include "cli/copies_table.h"
#include "launchers/found_prefix.h"
#include "launchers/game_search.h"
#include "shared/path_limits.h"
#include "shared/translation.h"

void ListGamePrefixes() {
    FoundPrefixes found;
    FindGamePrefixes(&found);
    char folder[PathRoom];
    for (size_t i = 0; i < found.Count(); i++)
        std::printf("%s\t%s\n", found[i].path, GameFolderOf(found[i], folder));
    if (found.Count() == 0)
        std::fprintf(stderr, "olvan-update: %s\n", _("no Wine prefix here holds the game"));
}
