// Wine's menu builder (programs/winemenubuilder/winemenubuilder.c) writes a desktop entry for each
// shortcut that a program puts in a prefix's Start Menu, below $XDG_DATA_HOME/applications/wine
// in the shortcut's folders (Programs/Olvan/Olvan.desktop), and for each shortcut on the prefix's
// desktop, in the desktop folder, which Wine keeps as the one that ~/.config/user-dirs.dirs names.
// Each entry's Name is the shortcut's, and its Exec line starts with
//
//   Exec=env WINEPREFIX="/home/player/.wine-olvan" wine C:\\\\users\\\\...\\\\Olvan.lnk
//
// the prefix standing raw between the quotes, the rest escaped by backslashes (older versions ran
// C:\windows\command\start.exe /Unix and the shortcut's Unix path; wine-staging names wine by an
// absolute path). Such an entry may be the only place that names the prefix of a game installed
// with a plain "WINEPREFIX=... wine setup.exe". The entries are read as a desktop reads them:
// GLib's key file reader undoes the escapes of freedesktop.org's desktop entries, and its shell
// parser the quoting of the Exec line, as GIO does when it starts one. Each file is read by the
// program's own bounded reader first (shared/file_text.h), as GLib would open a FIFO at its name
// and wait there for ever; user-dirs.dirs too, whose lines are read as GLib reads them.
#include "launchers/wine_menu.h"

#include <glib.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>

#include "launchers/found_prefix.h"
#include "launchers/paths.h"
#include "launchers/search.h"
#include "shared/file_text.h"
#include "shared/folder_entries.h"

namespace {

// Folders of folders of the Start Menu deeper than this are passed over.
constexpr int MaxDepth = 8;

// The prefix that an entry's Exec line sets with env, as a program started from the entry gets it;
// null where it sets none. Freed with g_free.
char *PrefixOfEntry(GKeyFile *entry) {
    char *exec = g_key_file_get_string(entry, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC,
                                       nullptr);
    int count = 0;
    char **words = nullptr;
    char *prefix = nullptr;
    if (exec && g_shell_parse_argv(exec, &count, &words, nullptr) && count > 1) {
        const char *program = std::strrchr(words[0], '/');
        // env's assignments, up to the program that it runs.
        if (std::strcmp(program ? program + 1 : words[0], "env") == 0) {
            for (int i = 1; i < count && std::strchr(words[i], '='); i++)
                if (std::strncmp(words[i], "WINEPREFIX=", 11) == 0) {
                    g_free(prefix);
                    prefix = g_strdup(words[i] + 11);
                }
        }
    }
    g_strfreev(words);
    g_free(exec);
    return prefix;
}

void ConsiderEntry(Search &search, const char *path) {
    const FileText file(path, LauncherFileLimit);
    if (!file.Text()) return;
    GKeyFile *entry = g_key_file_new();
    if (g_key_file_load_from_data(entry, file.Text(), file.Size(), G_KEY_FILE_NONE, nullptr)) {
        if (char *prefix = PrefixOfEntry(entry)) {
            char *name = g_key_file_get_locale_string(
                entry, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_NAME, nullptr, nullptr);
            search.LookAt(prefix, {LauncherWineMenu, name});
            g_free(name);
            g_free(prefix);
        }
    }
    g_key_file_free(entry);
}

// Each entry in folder, and, where deep is above 0, in the folders below it; a link to a folder
// is not followed.
void ConsiderEntries(Search &search, const char *folder, int deep) {
    ForEachEntry(folder, [&](const char *name) {
        char path[PATH_MAX];
        struct stat st;
        if (!FormatPath(path, "%s/%s", folder, name) || lstat(path, &st) != 0) return true;
        const size_t length = std::strlen(name);
        if (S_ISDIR(st.st_mode) && deep > 0)
            ConsiderEntries(search, path, deep - 1);
        else if (length > 8 && std::strcmp(name + length - 8, ".desktop") == 0)
            ConsiderEntry(search, path);
        return true;
    });
}

// The desktop folder from one line of user-dirs.dirs, as GLib reads it: XDG_DESKTOP_DIR set to a
// quoted path, absolute or below "$HOME", up to the line's last quote, without its trailing
// slashes; false where the line sets no such folder.
bool DesktopOfLine(const char *p, const char *end, const char *home, char (&folder)[PATH_MAX]) {
    auto blanks = [&] {
        while (p < end && (*p == ' ' || *p == '\t')) p++;
    };
    auto take = [&](const char *word) {
        const size_t length = std::strlen(word);
        if (size_t(end - p) < length || std::memcmp(p, word, length) != 0) return false;
        p += length;
        return true;
    };
    blanks();
    if (!take("XDG_DESKTOP_DIR")) return false;
    blanks();
    if (!take("=")) return false;
    blanks();
    if (!take("\"")) return false;
    const bool relative = take("$HOME");
    if (relative ? p < end && *p != '/' && *p != '"' : p >= end || *p != '/') return false;
    const char *quote = end;
    while (quote > p && quote[-1] != '"') quote--;
    if (quote == p) return false;
    size_t length = size_t(quote - 1 - p);
    // The first slash of an absolute path stays.
    while (length > (relative ? 0 : 1) && p[length - 1] == '/') length--;
    return FormatPath(folder, "%s%.*s", relative ? home : "", int(length), p);
}

// The desktop folder, as GLib finds it (g_get_user_special_dir): the last that user-dirs.dirs in
// the configuration folder sets, else ~/Desktop.
void DesktopFolder(const Search &search, char (&folder)[PATH_MAX]) {
    if (!FormatPath(folder, "%s/Desktop", search.Home())) folder[0] = 0;
    char path[PATH_MAX];
    const bool named =
        search.ConfigHome() && FormatPath(path, "%s/user-dirs.dirs", search.ConfigHome());
    const FileText file(named ? path : "", LauncherFileLimit);
    if (!file.Text()) return;
    const char *end = file.Text() + file.Size();
    for (const char *line = file.Text(); line < end;) {
        const char *next = static_cast<const char *>(std::memchr(line, '\n', size_t(end - line)));
        char found[PATH_MAX];
        if (DesktopOfLine(line, next ? next : end, search.Home(), found))
            std::memcpy(folder, found, sizeof folder);
        line = next ? next + 1 : end;
    }
}

} // namespace

void SearchWineMenu(Search &search) {
    char path[PATH_MAX];
    if (search.DataHome() && FormatPath(path, "%s/applications/wine", search.DataHome()))
        ConsiderEntries(search, path, MaxDepth);
    char desktop[PATH_MAX];
    DesktopFolder(search, desktop);
    if (desktop[0]) ConsiderEntries(search, desktop, 0);
}
