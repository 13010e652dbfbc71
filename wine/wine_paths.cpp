#include "wine/wine_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "shared/ascii.h"
#include "shared/characters.h"
#include "shared/folder_entries.h"
#include "wine/cp932.h"
#include "wine/name_case.h"
#include "wine/utf8.h"

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The full path that Windows makes of a path, as text, before it looks anything up: a root and
// the names below it, in UTF-8. The root is a drive's, or, where the current folder lies on no
// drive, Wine's \\?\unix\ path of the current folder, whose root is the first folder of its Unix
// path (as if that folder were the share of a network path). ".." climbs no higher than the root.
class FullPath {
  public:
    void Start(char drive) {
        drive_ = drive;
        length_ = count_ = floor_ = 0;
    }
    bool Push(const char *name, size_t length) {
        if (count_ == MaxNames || length_ + length + 1 > sizeof names_) return false;
        starts_[count_++] = length_;
        std::memcpy(names_ + length_, name, length);
        length_ += length;
        names_[length_++] = 0;
        return true;
    }
    void Pop() {
        if (count_ > floor_) length_ = starts_[--count_];
    }
    // Back to the root, as a path that starts with a backslash goes.
    void ToRoot() {
        while (count_ > floor_) Pop();
    }
    // The names up to here make the root, which ".." does not leave.
    void SetFloor() { floor_ = count_; }

    char Drive() const { return drive_; }
    size_t Count() const { return count_; }
    const char *Name(size_t i) const { return names_ + starts_[i]; }

  private:
    static constexpr size_t MaxNames = PATH_MAX / 2;
    char drive_ = 0; // 'a' to 'z', or 0 for a folder on no drive
    char names_[PATH_MAX];
    size_t starts_[MaxNames];
    size_t length_ = 0, count_ = 0, floor_ = 0;
};

// The current folder as Wine makes it the current folder of a Windows program started there: on
// the drive whose folder holds it, the deepest one where several do; else on no drive, below the
// first folder of its Unix path.
bool CurrentFolder(const char *prefix, FullPath *path) {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return false;
    char best = 0;
    size_t bestLength = 0;
    for (char letter = 'a'; letter <= 'z'; letter++) {
        char link[PATH_MAX], target[PATH_MAX];
        if (std::snprintf(link, sizeof link, "%s/dosdevices/%c:", prefix, letter) >=
            int(sizeof link))
            return false;
        if (!realpath(link, target)) continue;
        const size_t n = std::strlen(target);
        const bool root = n == 1 && target[0] == '/';
        const bool holds =
            root || (std::strncmp(cwd, target, n) == 0 && (cwd[n] == '/' || cwd[n] == 0));
        if (holds && (best == 0 || (root ? 0 : n) > bestLength)) best = letter, bestLength = n;
    }
    path->Start(best);
    const char *below = best ? cwd + (bestLength == 1 ? 0 : bestLength) : cwd;
    for (const char *p = below; *p;) {
        while (*p == '/') p++;
        const char *start = p;
        while (*p && *p != '/') p++;
        if (p > start && !path->Push(start, size_t(p - start))) return false;
        if (!best && path->Count() == 1) path->SetFloor();
    }
    return true;
}

// Makes the full path of windowsPath as Windows makes it: from a drive's root, from the root of
// the current drive, or from the current folder (that of its drive, for a drive-relative path such
// as C:Olvan); with "." and ".." resolved as text, one period dropped from the end of a name that a
// separator follows, and the periods and spaces at the end of the path dropped.
bool MakeFullPath(const char *prefix, const char *windowsPath, TextEncoding encoding,
                  FullPath *path) {
    const char *p = windowsPath;
    if (IsSeparator(p[0]) && IsSeparator(p[1])) return false; // network and device paths
    const char letter = char(p[0] | 0x20);
    if (letter >= 'a' && letter <= 'z' && p[1] == ':') {
        const bool rooted = IsSeparator(p[2]);
        p += 2;
        // Another drive's current folder is its root: a program started by Wine knows no other.
        if (rooted || !CurrentFolder(prefix, path) || path->Drive() != letter) path->Start(letter);
    } else if (IsSeparator(p[0])) {
        if (!CurrentFolder(prefix, path)) return false;
        path->ToRoot();
    } else if (!CurrentFolder(prefix, path)) {
        return false;
    }

    for (;;) {
        while (IsSeparator(*p)) p++;
        if (!*p) return true;
        // One name, up to a separator; a trail byte of 0x5C is not a separator.
        const char *start = p;
        while (*p && !IsSeparator(*p)) p = NextCharacter(p, encoding);
        size_t length = size_t(p - start);
        if (length == 1 && start[0] == '.') continue;
        if (length == 2 && start[0] == '.' && start[1] == '.') {
            path->Pop();
            continue;
        }
        // Neither a period nor a space is ever a trail byte.
        if (*p == 0) {
            while (length > 0 && (start[length - 1] == '.' || start[length - 1] == ' ')) length--;
        } else if (start[length - 1] == '.') {
            length--;
        }
        // A last name of periods and spaces alone: the path names the folder before it.
        if (length == 0) return true;
        // "..." loses a period and is left as "..", which names no file.
        if (start[0] == '.' && (length == 1 || (length == 2 && start[1] == '.'))) return false;
        char name[NAME_MAX + 1];
        if (encoding == InCp932 ? !Cp932ToUtf8(start, length, name, sizeof name, true)
                                : !IsUtf8(start, length) || length >= sizeof name)
            return false;
        if (encoding == InUtf8) {
            std::memcpy(name, start, length);
            name[length] = 0;
        }
        if (!path->Push(name, std::strlen(name))) return false;
    }
}

// The Unix path under construction.
class UnixPath {
  public:
    UnixPath(char *buffer, size_t room) : buffer_(buffer), room_(room) {}

    bool Set(const char *text) {
        length_ = 0;
        return Append(text);
    }
    bool Append(const char *text) {
        const size_t n = std::strlen(text);
        if (length_ + n >= room_) return false;
        std::memcpy(buffer_ + length_, text, n + 1);
        length_ += n;
        return true;
    }
    void Cut(size_t length) {
        length_ = length;
        buffer_[length_] = 0;
    }
    const char *Text() const { return buffer_; }
    size_t Length() const { return length_; }

  private:
    char *buffer_;
    size_t room_;
    size_t length_ = 0;
};

bool EntryExists(const char *path) {
    struct stat st;
    return fstatat(AT_FDCWD, path, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// The first entry of folder whose name is name to Windows, copied into found; false when there is
// none. A folder that may be entered but not listed shows none of its entries: there the name is
// looked up in capitals and in small letters, where a Windows program would still find it by its
// name (the name as written was looked up already).
bool FindEntryIgnoringCase(const char *folder, const char *name, char *found, size_t room) {
    bool matched = false;
    const bool listed = ForEachEntry(folder, [&](const char *entry) {
        if (SameFileName(entry, name) && std::strlen(entry) < room) {
            std::strcpy(found, entry);
            matched = true;
        }
        return !matched;
    });
    if (listed || std::strlen(name) >= room) return matched;
    for (char (*change)(char) : {AsciiUpper, AsciiLower}) {
        char guess[PATH_MAX];
        size_t i = 0;
        for (; name[i]; i++) found[i] = change(name[i]);
        found[i] = 0;
        if (std::snprintf(guess, sizeof guess, "%s/%s", folder, found) < int(sizeof guess) &&
            EntryExists(guess))
            return true;
    }
    return false;
}

} // namespace

bool WinePathToUnix(const char *prefix, const char *windowsPath, TextEncoding encoding,
                    char *unixPath, size_t room) {
    FullPath full;
    if (!MakeFullPath(prefix, windowsPath, encoding, &full)) return false;
    UnixPath path(unixPath, room);
    char root[PATH_MAX];
    if (full.Drive()) {
        if (std::snprintf(root, sizeof root, "%s/dosdevices/%c:", prefix, full.Drive()) >=
                int(sizeof root) ||
            !path.Set(root))
            return false;
    } else if (!path.Set(full.Count() == 0 ? "/" : "")) {
        return false;
    }
    for (size_t i = 0; i < full.Count(); i++) {
        const char *name = full.Name(i);
        const size_t folder = path.Length();
        if (!path.Append("/") || !path.Append(name)) return false;
        if (EntryExists(path.Text())) continue;
        // Wine takes the names of a path on no drive as they are, letter case included.
        if (!full.Drive()) {
            if (i + 1 < full.Count()) return false;
            continue;
        }
        char stored[NAME_MAX + 1];
        char folderPath[PATH_MAX];
        if (folder >= sizeof folderPath) return false;
        std::memcpy(folderPath, path.Text(), folder);
        folderPath[folder] = 0;
        if (FindEntryIgnoringCase(folderPath, name, stored, sizeof stored)) {
            path.Cut(folder);
            if (!path.Append("/") || !path.Append(stored)) return false;
        } else if (i + 1 < full.Count()) {
            return false; // a folder on the way that is not there
        }
    }
    return true;
}
