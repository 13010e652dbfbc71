// The native program's command line, parsed as getopt_long parses a Linux command's: long options,
// each also by a unique abbreviation (--pre), an option's argument after it or after "=", and "--"
// ending the options. The Windows program reads none.
#pragma once

struct CommandLine {
    const char *prefix = nullptr; // --prefix DIR
    bool list = false;            // --list
    bool check = false;           // --check
    bool yes = false;             // --yes
    bool help = false;            // --help
    bool version = false;         // --version
    char error[400] = {};         // what is wrong with the line, in the player's language
};

// Reads the options; false, with error set, for an unknown option, an argument that is no option,
// or an option without its argument.
bool ParseCommandLine(int argc, char **argv, CommandLine *line);

// The lines of usage, which go with an error and start the help, and the rest of the help, each
// to be translated where it is printed; and the version's line.
extern const char Usage[];
extern const char Help[];
extern const char Version[];
