#include "cli/command_line.h"

#include <cstdio>
#include <cstring>

const char Usage[] = "usage: olvan-update [--prefix DIR] [--yes]\n"
                     "       olvan-update --list | --help | --version\n";

const char Version[] = "olvan-update " OLVAN_VERSION "\n";

// What --help prints after the usage.
const char Help[] =
    "\n"
    "Brings the copy of Olvan installed in a Wine prefix to version 1.04, asking first.\n"
    "\n"
    "  --prefix DIR  patch the game in the Wine prefix DIR\n"
    "  --list        print each prefix found that holds the game, and the game's folder\n"
    "                there, and patch nothing\n"
    "  --yes         answer OK to the confirmation\n"
    "  --help        print this, and patch nothing\n"
    "  --version     print the version, and patch nothing\n"
    "\n"
    "Without --prefix the prefix is $WINEPREFIX; without either, the program looks for the\n"
    "game in the prefixes of Wine, winetricks, Steam, Lutris, Bottles, Heroic, umu-launcher,\n"
    "Faugus Launcher, CrossOver and PlayOnLinux. Its boxes are SDL's where a display can be\n"
    "had, else printed here, their answers read from standard input. See olvan-update(1).\n";

bool ParseCommandLine(int argc, char **argv, CommandLine *line) {
    for (int i = 1; i < argc; i++) {
        const char *argument = argv[i];
        if (std::strcmp(argument, "--prefix") == 0) {
            if (i + 1 == argc) {
                std::snprintf(line->error, sizeof line->error, "--prefix needs a folder");
                return false;
            }
            line->prefix = argv[++i];
        } else if (std::strncmp(argument, "--prefix=", 9) == 0) {
            line->prefix = argument + 9;
        } else if (std::strcmp(argument, "--list") == 0) {
            line->list = true;
        } else if (std::strcmp(argument, "--yes") == 0) {
            line->yes = true;
        } else if (std::strcmp(argument, "--help") == 0) {
            line->help = true;
        } else if (std::strcmp(argument, "--version") == 0) {
            line->version = true;
        } else {
            std::snprintf(line->error, sizeof line->error,
                          argument[0] == '-' ? "unknown option '%.100s'"
                                             : "unexpected argument '%.100s'",
                          argument);
            return false;
        }
    }
    if (line->prefix && line->prefix[0] == 0) {
        std::snprintf(line->error, sizeof line->error, "--prefix needs a folder");
        return false;
    }
    return true;
}
