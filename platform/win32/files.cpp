#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "platform/platform.h"
#include "platform/win32/file_information.h"
#include "shared/characters.h"

static_assert((_O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY) == 0x8301 &&
                  (_S_IREAD | _S_IWRITE) == 0x180,
              "the runtime's flags");

namespace {

// The path of the file at path as its folder holds it. StoredPath names it with the name that
// FindFirstFileA reports, letter case included. In a folder that may be entered but not listed,
// where neither FindFirstFileA nor a name in another letter case finds a file, it is the path as
// written, in capitals or in small letters, whichever is there. Null where nothing is there.
char StoredPath[MAX_PATH];

const char *FindStored(const char *path, WIN32_FIND_DATAA *found = nullptr) {
    WIN32_FIND_DATAA data;
    const HANDLE search = FindFirstFileA(path, &data);
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        if (found) *found = data;
        const char *name = path;
        for (const char *p = path; *p; p = NextCharacter(p, PlatformIsLeadByte))
            if (*p == '\\' || *p == '/') name = p + 1;
        const size_t folder = size_t(name - path);
        if (folder + std::strlen(data.cFileName) >= sizeof StoredPath) return path;
        std::memcpy(StoredPath, path, folder);
        std::strcpy(StoredPath + folder, data.cFileName);
        return StoredPath;
    }
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return path;
    if (GetLastError() != ERROR_ACCESS_DENIED || std::strlen(path) >= sizeof StoredPath)
        return nullptr;
    for (auto change : {CharUpperBuffA, CharLowerBuffA}) {
        std::strcpy(StoredPath, path);
        change(StoredPath, DWORD(std::strlen(StoredPath)));
        if (GetFileAttributesA(StoredPath) != INVALID_FILE_ATTRIBUTES) return StoredPath;
    }
    return nullptr;
}

HANDLE CreateNew(const char *path) {
    return CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A name of the program's own beside path, for clearing what stands at path: path with the
// character before its last turned into a tilde too ("olvan.e~~"), no longer than path.
char ScratchPath[MAX_PATH];

bool ComposeScratch(const char *path) {
    const size_t length = std::strlen(path);
    if (length < 2 || length >= sizeof ScratchPath) return false;
    std::memcpy(ScratchPath, path, length - 1);
    ScratchPath[length - 1] = 0;
    const char *last = LastCharacter(ScratchPath, PlatformIsLeadByte);
    if (!last || *last == '\\' || *last == '/' || *last == ':') return false;
    std::strcpy(ScratchPath + (last - ScratchPath), "~~");
    return true;
}

// Removes whatever stands at path by that name, following no link. Under Wine, DeleteFileA and
// RemoveDirectoryA follow a link and remove what it names, and a link to a file shows the
// attributes of that file; a move replaces a link itself.
bool ClearName(const char *path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // A folder is removed where it is empty; one shown as a reparse point is a link.
        return !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) && RemoveDirectoryA(path);
    }
    // A file, or a link (to a file, or to nothing): an empty file of the program's own is moved
    // over it, which replaces the name itself, and is then removed.
    if (!ComposeScratch(path)) return false;
    const HANDLE scratch = CreateNew(ScratchPath);
    if (scratch == INVALID_HANDLE_VALUE) return false;
    CloseHandle(scratch);
    if (!MoveFileExA(ScratchPath, path, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(ScratchPath);
        return false;
    }
    // DeleteFileA may report a file removed that Wine could not remove.
    DeleteFileA(path);
    return GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES;
}

// 100-nanosecond steps between 1601-01-01 and 1970-01-01, both 00:00:00 UTC.
constexpr int64_t StepsTo1970 = 116444736000000000ll;

FileInstant InstantOf(const FILETIME &time) {
    const int64_t steps =
        int64_t(uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime) - StepsTo1970;
    int64_t seconds = steps / 10000000, rest = steps % 10000000;
    if (rest < 0) seconds--, rest += 10000000;
    return {seconds, uint32_t(rest * 100)};
}

FILETIME FileTimeOf(const FileInstant &instant) {
    const uint64_t steps =
        uint64_t(instant.seconds * 10000000 + instant.nanoseconds / 100 + StepsTo1970);
    FILETIME time;
    time.dwLowDateTime = DWORD(steps);
    time.dwHighDateTime = DWORD(steps >> 32);
    return time;
}

// The named mutex that one copy of the program holds while it replaces the game's files.
HANDLE GameFilesLock = nullptr;

// What an error says in the update's terms (platform/platform.h).
FileFailure FailureOf(DWORD error) {
    switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_TOO_MANY_OPEN_FILES:
        return FailedForNow;
    case ERROR_BUSY:
        return FailedBusy;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return FailedNoRoom;
    case ERROR_ACCESS_DENIED:
        return FailedRefused;
    case ERROR_NOT_SAME_DEVICE:
        return FailedElsewhere;
    default:
        return FailedBroken;
    }
}

} // namespace

bool PlatformPathExists(const char *path) {
    return FindStored(path) != nullptr;
}

bool PlatformMayReplace(const char *path) {
    const char *stored = FindStored(path);
    // Nothing there yet: whether the file can be made is for the new file to tell.
    if (!stored) return true;
    // What CREATE_ALWAYS with FILE_ATTRIBUTE_NORMAL refuses, which a move would not.
    constexpr DWORD refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY |
                              FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (GetFileAttributesA(stored) & refused) return false;
    // Opened for writing without truncating it: refused where a program holds the file without
    // sharing it for writing, as Windows holds the image of the running game.
    const int file = _open(stored, _O_WRONLY | _O_BINARY);
    if (file == -1) return false;
    _close(file);
    return true;
}

void PlatformLockGameFiles(const char *) {
    // One name for every copy of the program in this session (a prefix, under Wine). A copy that
    // ended while it held it leaves it abandoned, and WaitForSingleObject hands it on.
    GameFilesLock = CreateMutexA(nullptr, FALSE, "olvan-update");
    if (GameFilesLock) WaitForSingleObject(GameFilesLock, INFINITE);
}

void PlatformUnlockGameFiles() {
    if (!GameFilesLock) return;
    ReleaseMutex(GameFilesLock);
    CloseHandle(GameFilesLock);
    GameFilesLock = nullptr;
}

int32_t PlatformCreateNewFile(const char *path, FileFailure *failure) {
    *failure = FailedBroken;
    // CREATE_NEW neither opens nor follows what stands at the name: where something does, it is
    // cleared and the file made again.
    HANDLE file = CreateNew(path);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if ((error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
             error == ERROR_ACCESS_DENIED) &&
            ClearName(path))
            file = CreateNew(path);
        else
            SetLastError(error);
    }
    if (file == INVALID_HANDLE_VALUE) {
        // What stands at the name and cannot be cleared keeps it from the new file, as a folder
        // that takes no new file does.
        const DWORD error = GetLastError();
        *failure = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? FailedRefused
                                                                               : FailureOf(error);
        return -1;
    }
    const int descriptor = _open_osfhandle(intptr_t(file), _O_WRONLY | _O_BINARY);
    if (descriptor == -1) {
        CloseHandle(file);
        DeleteFileA(path);
    }
    return descriptor;
}

int32_t PlatformOpenInPlace(const char *path) {
    // CreateFileA with GENERIC_READ and GENERIC_WRITE, read and write sharing, OPEN_ALWAYS and
    // FILE_ATTRIBUTE_NORMAL, on the name that the folder holds: nothing is truncated yet.
    const char *stored = FindStored(path);
    return _open(stored ? stored : path, _O_RDWR | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
}

int32_t PlatformWrite(int32_t file, const void *data, uint32_t size) {
    return _write(file, data, size);
}

bool PlatformReadAt(int32_t file, uint64_t offset, void *data, uint32_t size) {
    for (char *p = static_cast<char *>(data); size > 0;) {
        OVERLAPPED at = {};
        at.Offset = DWORD(offset);
        at.OffsetHigh = DWORD(offset >> 32);
        DWORD read = 0;
        if (!ReadFile(HandleOf(file), p, size, &read, &at) || read == 0) return false;
        p += read, size -= read, offset += read;
    }
    return true;
}

bool PlatformWriteAt(int32_t file, uint64_t offset, const void *data, uint32_t size,
                     FileFailure *failure) {
    for (const char *p = static_cast<const char *>(data); size > 0;) {
        OVERLAPPED at = {};
        at.Offset = DWORD(offset);
        at.OffsetHigh = DWORD(offset >> 32);
        DWORD written = 0;
        if (!WriteFile(HandleOf(file), p, size, &written, &at) || written == 0) {
            *failure = written == 0 && GetLastError() == ERROR_SUCCESS ? FailedNoRoom
                                                                       : FailureOf(GetLastError());
            return false;
        }
        p += written, size -= written, offset += written;
    }
    return true;
}

bool PlatformFileLength(int32_t file, uint64_t *length) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(HandleOf(file), &size)) return false;
    *length = uint64_t(size.QuadPart);
    return true;
}

bool PlatformFlushFile(int32_t file) {
    return FlushFileBuffers(HandleOf(file)) != FALSE;
}

int32_t PlatformOpenToRead(const char *path, bool *missing) {
    const char *stored = FindStored(path);
    *missing = !stored;
    return stored ? _open(stored, _O_RDONLY | _O_BINARY) : -1;
}

bool PlatformGetTimes(int32_t file, PreciseTimes *times) {
    FILETIME access, write;
    if (!GetFileTime(HandleOf(file), nullptr, &access, &write)) return false;
    times->access = InstantOf(access);
    times->modification = InstantOf(write);
    return true;
}

bool PlatformSetTimes(int32_t file, const PreciseTimes *times) {
    const FILETIME access = FileTimeOf(times->access), write = FileTimeOf(times->modification);
    return SetFileTime(HandleOf(file), nullptr, &access, &write) != FALSE;
}

bool PlatformAbsolutePath(const char *path, char *out, uint32_t room) {
    const char *stored = FindStored(path);
    const DWORD length = GetFullPathNameA(stored ? stored : path, room, out, nullptr);
    return length > 0 && length < room;
}

int32_t PlatformOpenAbsolute(const char *absolutePath, bool *missing) {
    const HANDLE file = CreateFileA(absolutePath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    *missing = file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND;
    if (file == INVALID_HANDLE_VALUE) return -1;
    const int descriptor = _open_osfhandle(intptr_t(file), _O_WRONLY | _O_BINARY);
    if (descriptor == -1) CloseHandle(file);
    return descriptor;
}

bool PlatformFinishFile(int32_t file, const FileTimes *times, const char *like) {
    // The stamp goes to SetFileTime as it is, with no trip through local time, which would shift
    // it by an hour where the stamp and the run lie on two sides of a daylight-saving change; and
    // after the last write, which would move the last-write time again under Wine.
    WIN32_FIND_DATAA installed;
    const bool hasCreation = like && FindStored(like, &installed);
    const bool stamped = times->accessTime >= 0 && times->modificationTime >= 0;
    const FILETIME access = FileTimeOf({times->accessTime, 0});
    const FILETIME write = FileTimeOf({times->modificationTime, 0});
    SetFileTime(HandleOf(file), hasCreation ? &installed.ftCreationTime : nullptr,
                stamped ? &access : nullptr, stamped ? &write : nullptr);
    // _commit is the runtime's FlushFileBuffers.
    const bool flushed = _commit(file) == 0;
    return _close(file) == 0 && flushed;
}

void PlatformCloseFile(int32_t file) {
    _close(file);
}

bool PlatformReplaceFile(const char *from, const char *to, FileFailure *failure) {
    // Onto the name that the folder holds, letter case included: the move takes the name it is
    // given.
    const char *stored = FindStored(to);
    if (MoveFileExA(from, stored ? stored : to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // A scanner that holds the new file a moment after it was written denies the move, or
    // violates its sharing, for that moment.
    const DWORD error = GetLastError();
    *failure = error == ERROR_ACCESS_DENIED ? FailedForNow : FailureOf(error);
    return false;
}

bool PlatformRemoveFile(const char *path) {
    // DeleteFileA may report a file removed that Wine could not remove.
    DeleteFileA(path);
    return GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES;
}

void PlatformWait(uint32_t milliseconds) {
    Sleep(milliseconds);
}

bool PlatformReserve(int32_t file, uint32_t size, FileFailure *failure) {
    // The file lengthened to the new size where it is shorter, which allocates it on Windows' own
    // file systems; and its allocation set to that size where the system can, which under Wine
    // allocates the blocks that a lengthened file on Linux would leave missing.
    uint64_t length = 0;
    bool reserved =
        PlatformFileLength(file, &length) && (length >= size || PlatformSetLength(file, size));
    if (reserved) {
        FILE_ALLOCATION_INFO allocation;
        allocation.AllocationSize.QuadPart = size;
        reserved = SetFileInformation(HandleOf(file), FileAllocationInfo, &allocation,
                                      sizeof allocation) ||
                   GetLastError() == ERROR_INVALID_PARAMETER ||
                   GetLastError() == ERROR_NOT_SUPPORTED ||
                   GetLastError() == ERROR_CALL_NOT_IMPLEMENTED;
    }
    if (!reserved) *failure = FailureOf(GetLastError());
    return reserved;
}

bool PlatformSetLength(int32_t file, uint64_t size) {
    // The file pointer is put back where it was: the file is written at offsets, or from its start.
    const HANDLE handle = HandleOf(file);
    LARGE_INTEGER at = {}, to = {}, zero = {};
    to.QuadPart = LONGLONG(size);
    if (!SetFilePointerEx(handle, zero, &at, FILE_CURRENT)) return false;
    const bool set = SetFilePointerEx(handle, to, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
    SetFilePointerEx(handle, at, nullptr, FILE_BEGIN);
    return set;
}

bool PlatformMakeFolder(const char *path) {
    return _mkdir(path) == 0;
}
