// The program's state files (platform/platform.h) in a folder of the program's own in the user's
// local application data (%LOCALAPPDATA%\olvan-update, which no cleanup of temporary files
// empties), each as NAME.tmp. A file is opened without sharing, which holds it from every other
// copy of the program until it is closed, however the copy ends; and with the right to remove it,
// so that it is removed before it is let go. The folder and each file in it are opened without
// following a reparse point (a junction, a link), and used only where they are what the program
// made: a folder that is no reparse point, and in it a plain file of one name. The program, which
// its manifest may have elevated, is never led by a junction of the user's to write or remove a
// file elsewhere.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "platform/platform.h"
#include "platform/win32/file_information.h"
#include "platform/win32/wide_path.h"
#include "shared/path_limits.h"

namespace {

constexpr wchar_t FolderName[] = L"\\olvan-update";
constexpr wchar_t NameEnd[] = L".tmp";
constexpr size_t EndLength = sizeof NameEnd / sizeof *NameEnd - 1;

// The folder as its path names it, and as the system resolves that path.
wchar_t Folder[PathRoom];
wchar_t FolderResolved[PathRoom];

// The folder of the state files, made where it is missing and make says so; false where it cannot
// be had, or is a reparse point, or is no folder.
bool StateFolder(bool make) {
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", Folder, PathRoom);
    if (length == 0 || length + sizeof FolderName / sizeof *FolderName >= PathRoom) return false;
    wcscat(Folder, FolderName);
    if (make) CreateDirectoryW(Folder, nullptr);
    const HANDLE folder = CreateFileW(
        Folder, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION information;
    const bool plain = GetFileInformationByHandle(folder, &information) &&
                       (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                       !(information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                       FinalPath(folder, FolderResolved, PathRoom);
    CloseHandle(folder);
    // Wine shows a link to a folder as a reparse point by its attributes alone.
    const DWORD attributes = GetFileAttributesW(Folder);
    return plain && attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The state file name (ASCII), with more after it, in path below folder (Folder, or
// FolderResolved); false where it does not fit.
bool StatePath(const wchar_t *folder, const char *name, wchar_t (&path)[PathRoom],
               const wchar_t *more = L"") {
    size_t at = wcslen(folder);
    if (at + 1 >= PathRoom) return false;
    wcscpy(path, folder);
    path[at++] = L'\\';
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

// Whether the file open as file is the state file name: a plain file, no reparse point, of one
// name, which is that name in the folder as the system resolves it. A link at the name, or in the
// folder's place, leads elsewhere, and a hard link gives a file of the user's a second name.
bool TheStateFile(HANDLE file, const char *name) {
    BY_HANDLE_FILE_INFORMATION information;
    wchar_t resolved[PathRoom], expected[PathRoom];
    return GetFileInformationByHandle(file, &information) &&
           !(information.dwFileAttributes &
             (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
           information.nNumberOfLinks == 1 && FinalPath(file, resolved, PathRoom) &&
           StatePath(FolderResolved, name, expected) && _wcsicmp(resolved, expected) == 0;
}

// Opens the state file name without sharing it, with the right to rename and remove it, and through
// no reparse point: INVALID_HANDLE_VALUE where another copy holds it, where (OPEN_EXISTING) it is
// not there, or where what is there is not the state file.
HANDLE OpenHeld(const char *name, DWORD disposition) {
    wchar_t path[PathRoom];
    if (!StatePath(Folder, name, path)) return INVALID_HANDLE_VALUE;
    const HANDLE file =
        CreateFileW(path, GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, disposition,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE || TheStateFile(file, name)) return file;
    CloseHandle(file);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
}

int Descriptor(HANDLE file) {
    if (file == INVALID_HANDLE_VALUE) return -1;
    const int descriptor = _open_osfhandle(intptr_t(file), _O_RDWR | _O_BINARY);
    if (descriptor == -1) CloseHandle(file);
    return descriptor;
}

} // namespace

bool PlatformStateIsSafe(StateFault *fault, char *folder, uint32_t room) {
    *fault = StateNotThePlayers;
    const bool ours = StateFolder(true);
    if (!PathToUtf8(Folder, folder, int(room))) folder[0] = 0;
    if (!ours) return false;
    // A RAM disk loses its files with the computer's power.
    wchar_t root[PathRoom];
    *fault = StateInMemory;
    return GetVolumePathNameW(Folder, root, PathRoom) && GetDriveTypeW(root) != DRIVE_RAMDISK;
}

int32_t PlatformCreateStateFile(const char *name, FileFailure *failure) {
    *failure = FailedRefused;
    if (!StateFolder(true)) return -1;
    const HANDLE file = OpenHeld(name, CREATE_NEW);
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
    return StateFolder(false) ? Descriptor(OpenHeld(name, OPEN_EXISTING)) : -1;
}

bool PlatformNameStateFile(int32_t file, const char *, const char *to) {
    // The file is renamed through its own handle, which it keeps, and never over another.
    wchar_t path[PathRoom];
    if (!StatePath(Folder, to, path)) return false;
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
    if (!StatePath(Folder, name, path)) return false;
    return marked ? GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES : RemoveAndSee(path);
}

void PlatformForEachStateFile(const char *start, void (*visit)(const char *name, void *context),
                              void *context) {
    // START*.tmp
    wchar_t pattern[PathRoom];
    if (!StateFolder(false) || !StatePath(Folder, start, pattern, L"*")) return;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        // The name before the program's own end, which the program made of ASCII.
        const size_t length = wcslen(found.cFileName);
        if (length < EndLength) continue;
        char name[MAX_PATH];
        size_t at = 0;
        bool ascii = true;
        for (size_t i = 0; i < length - EndLength && at + 1 < sizeof name; i++) {
            ascii = ascii && found.cFileName[i] < 0x80;
            name[at++] = char(found.cFileName[i]);
        }
        name[at] = 0;
        if (ascii) visit(name, context);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}
