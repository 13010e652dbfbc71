// The native platform's Wine prefix, chosen for the life of the object as the program chooses it.
#pragma once

#include <string>

#include "platform/posix/wine_prefix.h"

class ChosenPrefix {
  public:
    explicit ChosenPrefix(const std::string &folder) { SetWinePrefix(folder.c_str()); }
    ~ChosenPrefix() { SetWinePrefix(nullptr); }
    ChosenPrefix(const ChosenPrefix &) = delete;
    ChosenPrefix &operator=(const ChosenPrefix &) = delete;
};
