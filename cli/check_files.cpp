#include "cli/check_files.h"

#include <cstdio>
#include <cstring>

#include "flow/check.h"
#include "flow/program.h"
#include "platform/platform.h"
#include "platform/posix/wine_prefix.h"
#include "shared/characters.h"
#include "shared/path_limits.h"
#include "shared/translation.h"
#include "wine/cp932.h"

namespace {

class PrintVersions final : public FileVersionReport {
  public:
    void File(const char *path, FileVersion version) override {
        // The path as the run holds it: a name beyond code page 932 is in UTF-8 already.
        char utf8[4 * PathRoom];
        if (PlatformPathEncoding() == InUtf8)
            std::snprintf(utf8, sizeof utf8, "%s", path);
        else if (!Cp932ToUtf8(path, std::strlen(path), utf8, sizeof utf8, false))
            std::strcpy(utf8, "?");
        static const char *const Words[] = {"1.04", "differs", "absent"};
        std::printf("%s\t%s\n", utf8, Words[version]);
        // The executable must be at 1.04; a voice file, where the voice data are installed.
        const bool executable = count_++ == 0;
        if (version == FileDiffers || (version == FileAbsent && executable)) atVersion_ = false;
    }
    bool AtVersion() const { return atVersion_; }

  private:
    int count_ = 0;
    bool atVersion_ = true;
};

} // namespace

int CheckGameFiles() {
    PrintVersions versions;
    switch (CheckInstalledFiles(versions)) {
    case CheckReported:
        break;
    case CheckNotInstalled:
        std::fprintf(stderr, "olvan-update: ");
        // TRANSLATORS: %s is the folder of the Wine prefix.
        std::fprintf(stderr, _("the game is not installed in %s"),
                     WinePrefix() ? WinePrefix() : _("the Wine prefix"));
        std::fputc('\n', stderr);
        return 1;
    case CheckDamaged:
        std::fprintf(stderr, "olvan-update: %s\n",
                     _("this copy of the update is damaged: download it again"));
        return RunDamaged;
    }
    return versions.AtVersion() ? 0 : 1;
}
