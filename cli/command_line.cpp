#include "cli/command_line.h"

#include <getopt.h>

#include <cstdio>

#include "shared/translation.h"

const char Usage[] = N_("usage: olvan-update [--prefix DIR] [--yes]\n"
                        "       olvan-update [--prefix DIR] --check\n"
                        "       olvan-update --list | --help | --version\n");

const char Version[] = "olvan-update " OLVAN_VERSION "\n";

// What --help prints after the usage.
const char Help[] =
    N_("\n"
       "Brings the copy of Olvan installed in a Wine prefix to version 1.04, asking first.\n"
       "\n"
       "  --prefix DIR  patch the game in the Wine prefix DIR\n"
       "  --yes         answer OK to the confirmation\n"
       "  --check       tell, a line for each of the game's files, whether it is at version\n"
       "                1.04 already, differs or is absent, and patch nothing; the exit code\n"
       "                is 0 where each installed file is at 1.04, else 1\n"
       "  --list        print each prefix found that holds the game, and the game's folder\n"
       "                there, and patch nothing\n"
       "  --help        print this, and patch nothing\n"
       "  --version     print the version, and patch nothing\n"
       "\n"
       "Without --prefix the prefix is $WINEPREFIX where it holds the game; else the program\n"
       "looks for the game in the prefixes of Wine, winetricks, Steam, Lutris, Bottles, Heroic,\n"
       "umu-launcher, Faugus Launcher, CrossOver and PlayOnLinux, those that Wine's menu entries\n"
       "name and those in the home, and where it finds several, asks which. Its boxes are GTK's,\n"
       "zenity's, kdialog's or SDL's where a display can be had, else printed here, their answers\n"
       "read from standard input. See olvan-update(1).\n");

bool ParseCommandLine(int argc, char **argv, CommandLine *line) {
    static const option Options[] = {
        {"prefix", required_argument, nullptr, 'p'},
        {"list", no_argument, nullptr, 'l'},
        {"check", no_argument, nullptr, 'c'},
        {"yes", no_argument, nullptr, 'y'},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'v'},
        {nullptr, 0, nullptr, 0},
    };
    // The errors are this program's own, in one line: a leading ':' has getopt_long tell a
    // missing argument apart, and say nothing itself.
    opterr = 0;
    optind = 1;
    for (int option; (option = getopt_long(argc, argv, ":", Options, nullptr)) != -1;) {
        switch (option) {
        case 'p':
            line->prefix = optarg;
            break;
        case 'l':
            line->list = true;
            break;
        case 'c':
            line->check = true;
            break;
        case 'y':
            line->yes = true;
            break;
        case 'h':
            line->help = true;
            break;
        case 'v':
            line->version = true;
            break;
        case ':':
            std::snprintf(line->error, sizeof line->error, "%s", _("--prefix needs a folder"));
            return false;
        default:
            // An unknown option: a long one, or one letter of a group of short ones.
            if (optopt)
                std::snprintf(line->error, sizeof line->error, _("unknown option '-%c'"), optopt);
            else
                std::snprintf(line->error, sizeof line->error, _("unknown option '%.100s'"),
                              argv[optind - 1]);
            return false;
        }
    }
    if (optind < argc) {
        std::snprintf(line->error, sizeof line->error, _("unexpected argument '%.100s'"),
                      argv[optind]);
        return false;
    }
    if (line->prefix && line->prefix[0] == 0) {
        std::snprintf(line->error, sizeof line->error, "%s", _("--prefix needs a folder"));
        return false;
    }
    return true;
}
