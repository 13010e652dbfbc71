// Arbitrary code page 932 paths through the path mapping, against a small prefix whose current
// folder is C:\Games. It must never read past the path or write past the buffer, and what it maps
// must keep two properties that a fault would break:
// - a mapped path lies inside the folder of the drive that the path names (its own drive letter,
//   else the current drive C:), and no name in it climbs out again ("." or "..");
// - a path and its letter-case variant map to the same file: the same path where that exists,
//   else paths that differ only in the case of the last name, which is kept as written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "shared/ascii.h"
#include "shared/characters.h"
#include "wine/cp932.h"
#include "wine/wine_paths.h"

namespace {

std::string Prefix;

void MakeTree() {
    char pattern[] = "/tmp/olvan-fuzz-XXXXXX";
    Prefix = mkdtemp(pattern);
    for (const char *folder : {"/dosdevices", "/drive_c", "/drive_c/Games", "/drive_c/Games/Olvan",
                               "/drive_c/Games/Olvan/VOICE", "/drive_c/\xE8\xA1\xA8",
                               "/drive_c/\xEF\xBD\x87", "/drive_d"})
        mkdir((Prefix + folder).c_str(), 0755);
    symlink("../drive_c", (Prefix + "/dosdevices/c:").c_str());
    symlink("../drive_d", (Prefix + "/dosdevices/d:").c_str());
    close(open((Prefix + "/drive_c/Games/Olvan/OLVAN.EXE").c_str(), O_CREAT | O_WRONLY, 0644));
    if (chdir((Prefix + "/drive_c/Games").c_str()) != 0) std::abort();
}

bool Exists(const char *path) {
    struct stat st;
    return lstat(path, &st) == 0;
}

// Whether the mapped path lies inside the folder of drive, with no "." or ".." below it.
bool InsideDrive(const char *mapped, char drive) {
    const std::string root = Prefix + "/dosdevices/" + drive + ":";
    if (std::strncmp(mapped, root.c_str(), root.size()) != 0) return false;
    for (const char *p = mapped + root.size(); *p;) {
        if (*p++ != '/') return false;
        const char *name = p;
        while (*p && *p != '/') p++;
        const size_t length = size_t(p - name);
        if ((length == 1 && name[0] == '.') || (length == 2 && name[0] == '.' && name[1] == '.'))
            return false;
    }
    return true;
}

// The path with the case of its single-byte letters turned; a double-byte character stays, its
// trail byte too.
std::string CaseVariant(const std::string &path) {
    std::string variant = path;
    for (size_t i = 0; i < variant.size();) {
        const unsigned char c = static_cast<unsigned char>(variant[i]);
        if (Cp932IsLeadByte(c) && i + 1 < variant.size()) {
            i += 2;
            continue;
        }
        if (std::isalpha(c)) variant[i] = char(std::isupper(c) ? std::tolower(c) : std::toupper(c));
        i++;
    }
    return variant;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    MakeTree();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 300) return 0;
    const std::string path(reinterpret_cast<const char *>(data),
                           strnlen(reinterpret_cast<const char *>(data), size));
    // The same bytes read as UTF-8, a name beyond code page 932, stay within the room too.
    for (TextEncoding encoding : {InCp932, InUtf8}) {
        for (size_t room : {size_t(PATH_MAX), size_t(40)}) {
            const std::unique_ptr<char[]> out(new char[room]);
            if (WinePathToUnix(Prefix.c_str(), path.c_str(), encoding, out.get(), room) &&
                strnlen(out.get(), room) == room)
                std::abort();
        }
    }

    char mapped[PATH_MAX], variant[PATH_MAX];
    const bool maps = WinePathToUnix(Prefix.c_str(), path.c_str(), InCp932, mapped, sizeof mapped);
    const bool variantMaps =
        WinePathToUnix(Prefix.c_str(), CaseVariant(path).c_str(), InCp932, variant, sizeof variant);
    if (maps != variantMaps) std::abort();
    if (!maps) return 0;
    const char letter = char(path[0] | 0x20);
    const char drive = letter >= 'a' && letter <= 'z' && path[1] == ':' ? letter : 'c';
    if (!InsideDrive(mapped, drive)) std::abort();
    if (Exists(mapped) ? std::strcmp(mapped, variant) != 0
                       : !SameIgnoringAsciiCase(mapped, variant))
        std::abort();
    return 0;
}
