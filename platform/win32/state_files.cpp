// The program's state files (platform/platform.h) in the user's temporary folder (%TEMP%, below
// the profile, which a restart keeps), each as olvan-update-NAME.tmp. A file is opened without
// sharing, which holds it from every other copy of the program until it is closed, however the copy
// ends; and with the right to remove it, so that it is removed before it is let go.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/win32/file_information.h"

namespace {

char Folder[MAX_PATH];
constexpr char NameStart[] = "olvan-update-";
constexpr char NameEnd[] = ".tmp";

bool StatePath(const char *name, char (&path)[MAX_PATH + 40]) {
    const DWORD length = GetTempPathA(sizeof Folder, Folder);
    return length > 0 && length < sizeof Folder &&
           std::snprintf(path, sizeof path, "%s%s%s%s", Folder, NameStart, name, NameEnd) <
               int(sizeof path);
}

} // namespace

int32_t PlatformOpenStateFile(const char *name, bool create, FileFailure *failure) {
    *failure = FailedRefused;
    char path[MAX_PATH + 40];
    if (!StatePath(name, path)) return -1;
    const HANDLE file =
        CreateFileA(path, GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                    create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        *failure = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? FailedNoRoom
                   : error == ERROR_SHARING_VIOLATION                          ? FailedForNow
                                                                               : FailedRefused;
        return -1;
    }
    const int descriptor = _open_osfhandle(intptr_t(file), _O_RDWR | _O_BINARY);
    if (descriptor == -1) CloseHandle(file);
    return descriptor;
}

bool PlatformRemoveStateFile(int32_t file, const char *name) {
    // Marked to go when it is closed; where the system cannot mark it, removed after the close.
    FILE_DISPOSITION_INFO disposition = {TRUE};
    const bool marked =
        SetFileInformation(HandleOf(file), FileDispositionInfo, &disposition, sizeof disposition);
    _close(file);
    char path[MAX_PATH + 40];
    if (!StatePath(name, path)) return false;
    // DeleteFileA may report a file removed that Wine could not remove.
    if (!marked) DeleteFileA(path);
    return GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES;
}

void PlatformForEachStateFile(const char *start, void (*visit)(const char *name, void *context),
                              void *context) {
    // olvan-update-START*.tmp
    char pattern[MAX_PATH + 40];
    if (!StatePath(start, pattern) || std::strlen(pattern) + 2 > sizeof pattern) return;
    std::strcpy(pattern + std::strlen(pattern) - (sizeof NameEnd - 1), "*");
    std::strcat(pattern, NameEnd);
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        // The name between the program's own start and end.
        char name[MAX_PATH];
        const size_t length = std::strlen(found.cFileName);
        if (length < sizeof NameStart + sizeof NameEnd - 2) continue;
        const size_t inner = length - (sizeof NameStart - 1) - (sizeof NameEnd - 1);
        std::memcpy(name, found.cFileName + sizeof NameStart - 1, inner);
        name[inner] = 0;
        visit(name, context);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}
