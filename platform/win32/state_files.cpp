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
#include <cwchar>

#include "platform/platform.h"
#include "platform/win32/file_information.h"
#include "shared/path_limits.h"

namespace {

constexpr wchar_t NameStart[] = L"olvan-update-";
constexpr wchar_t NameEnd[] = L".tmp";
constexpr size_t StartLength = sizeof NameStart / sizeof *NameStart - 1;
constexpr size_t EndLength = sizeof NameEnd / sizeof *NameEnd - 1;

// The temporary folder's file of the state file name (ASCII), with extra room for more after it.
bool StatePath(const char *name, wchar_t (&path)[PathRoom], const wchar_t *more = L"") {
    const DWORD length = GetTempPathW(PathRoom, path);
    if (length == 0 || length >= PathRoom) return false;
    size_t at = length;
    if (at + StartLength >= PathRoom) return false;
    wcscpy(path + at, NameStart);
    at += StartLength;
    for (const char *p = name; *p; p++) {
        if (at + 1 >= PathRoom) return false;
        path[at++] = wchar_t(uint8_t(*p));
    }
    path[at] = 0;
    if (at + wcslen(more) + EndLength >= PathRoom) return false;
    wcscat(path, more);
    wcscat(path, NameEnd);
    return true;
}

} // namespace

bool PlatformStateIsDurable() {
    // A RAM disk loses its files with the computer's power.
    wchar_t folder[PathRoom], root[PathRoom];
    const DWORD length = GetTempPathW(PathRoom, folder);
    return length > 0 && length < PathRoom && GetVolumePathNameW(folder, root, PathRoom) &&
           GetDriveTypeW(root) != DRIVE_RAMDISK;
}

namespace {

// Opens the state file at path without sharing it, with the right to rename and remove it:
// INVALID_HANDLE_VALUE where another copy holds it, or (OPEN_EXISTING) where it is not there.
HANDLE OpenHeld(const wchar_t *path, DWORD disposition) {
    return CreateFileW(path, GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

int Descriptor(HANDLE file) {
    if (file == INVALID_HANDLE_VALUE) return -1;
    const int descriptor = _open_osfhandle(intptr_t(file), _O_RDWR | _O_BINARY);
    if (descriptor == -1) CloseHandle(file);
    return descriptor;
}

// Marks the file open as handle to go when it is closed, and closes it.
void Discard(HANDLE handle) {
    FILE_DISPOSITION_INFO disposition = {TRUE};
    SetFileInformation(handle, FileDispositionInfo, &disposition, sizeof disposition);
    CloseHandle(handle);
}

} // namespace

int32_t PlatformCreateStateFile(const char *name, FileFailure *failure) {
    *failure = FailedRefused;
    wchar_t path[PathRoom];
    if (!StatePath(name, path)) return -1;
    // One left by a copy that ended goes first; one that another copy holds keeps the name.
    const HANDLE left = OpenHeld(path, OPEN_EXISTING);
    if (left != INVALID_HANDLE_VALUE) Discard(left);
    const HANDLE file = OpenHeld(path, CREATE_NEW);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        *failure = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL      ? FailedNoRoom
                   : error == ERROR_SHARING_VIOLATION || error == ERROR_FILE_EXISTS ? FailedForNow
                                                                                    : FailedRefused;
        return -1;
    }
    return Descriptor(file);
}

int32_t PlatformOpenStateFile(const char *name) {
    wchar_t path[PathRoom];
    return StatePath(name, path) ? Descriptor(OpenHeld(path, OPEN_EXISTING)) : -1;
}

bool PlatformNameStateFile(int32_t file, const char *, const char *to) {
    // The file is renamed through its own handle, which it keeps, and never over another.
    wchar_t path[PathRoom];
    if (!StatePath(to, path)) return false;
    const size_t length = wcslen(path);
    alignas(FILE_RENAME_INFO) uint8_t buffer[sizeof(FILE_RENAME_INFO) + PathRoom * sizeof(wchar_t)];
    FILE_RENAME_INFO *rename = reinterpret_cast<FILE_RENAME_INFO *>(buffer);
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = DWORD(length * sizeof(wchar_t));
    std::memcpy(rename->FileName, path, (length + 1) * sizeof(wchar_t));
    return SetFileInformation(HandleOf(file), FileRenameInfo, rename, sizeof buffer) &&
           FlushFileBuffers(HandleOf(file));
}

bool PlatformRemoveStateFile(int32_t file, const char *name) {
    // Marked to go when it is closed; where the system cannot mark it, removed after the close.
    FILE_DISPOSITION_INFO disposition = {TRUE};
    const bool marked =
        SetFileInformation(HandleOf(file), FileDispositionInfo, &disposition, sizeof disposition);
    _close(file);
    wchar_t path[PathRoom];
    if (!StatePath(name, path)) return false;
    // DeleteFileW may report a file removed that Wine could not remove.
    if (!marked) DeleteFileW(path);
    return GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES;
}

void PlatformForEachStateFile(const char *start, void (*visit)(const char *name, void *context),
                              void *context) {
    // olvan-update-START*.tmp
    wchar_t pattern[PathRoom];
    if (!StatePath(start, pattern, L"*")) return;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        // The name between the program's own start and end, which the program made of ASCII.
        const size_t length = wcslen(found.cFileName);
        if (length < StartLength + EndLength) continue;
        char name[MAX_PATH];
        size_t at = 0;
        bool ascii = true;
        for (size_t i = StartLength; i < length - EndLength && at + 1 < sizeof name; i++) {
            ascii = ascii && found.cFileName[i] < 0x80;
            name[at++] = char(found.cFileName[i]);
        }
        name[at] = 0;
        if (ascii) visit(name, context);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}
