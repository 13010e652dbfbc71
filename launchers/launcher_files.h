// The launchers' own files that name Wine prefixes, read in place and without allocating. Each
// reader hands every path it finds to a visitor, and passes over whatever it cannot parse: a file
// of another launcher's version, or a broken one, never stops the search.
#pragma once

#include <cstddef>

class PathVisitor {
  public:
    virtual void Visit(const char *path) = 0;

  protected:
    ~PathVisitor() = default;
};

// A visitor that calls a function (a lambda, say) with each path.
template <typename Function> class VisitWith final : public PathVisitor {
  public:
    explicit VisitWith(Function function) : function_(function) {}
    void Visit(const char *path) override { function_(path); }

  private:
    Function function_;
};

// Steam's steamapps/libraryfolders.vdf: the folder of each library, the value of each "path" key
// (and, in the file's older form, each numbered key whose value is a path).
void ReadSteamLibraries(const char *text, size_t size, PathVisitor &visitor);

// A Lutris game's configuration (games/*.yml): the value of "prefix" in its "game" section.
void ReadLutrisPrefix(const char *text, size_t size, PathVisitor &visitor);

// A JSON file of Heroic's (config.json, GamesConfig/*.json): every string value of the key name,
// wherever it stands.
void ReadJsonStrings(const char *text, size_t size, const char *name, PathVisitor &visitor);
