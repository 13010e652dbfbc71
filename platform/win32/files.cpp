#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <initializer_list>

#include "platform/platform.h"
#include "platform/win32/file_holder.h"
#include "platform/win32/file_information.h"
#include "platform/win32/wide_path.h"
#include "shared/path_limits.h"

static_assert((_O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY) == 0x8301 &&
                  (_S_IREAD | _S_IWRITE) == 0x180,
              "the runtime's flags");

namespace {

// The path of the file at path (in UTF-16) as its folder holds it. StoredPath names it with the
// name that FindFirstFileW reports, letter case included. In a folder that may be entered but not
// listed, where neither FindFirstFileW nor a name in another letter case finds a file, it is the
// path as written, in capitals or in small letters, whichever is there. Null where nothing is
// there.
wchar_t StoredPath[PathRoom];

const wchar_t *FindStored(const wchar_t *path, WIN32_FIND_DATAW *found = nullptr) {
    WIN32_FIND_DATAW data;
    const HANDLE search = FindFirstFileW(path, &data);
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        if (found) *found = data;
        const wchar_t *name = path;
        for (const wchar_t *p = path; *p; p++)
            if (*p == L'\\' || *p == L'/') name = p + 1;
        const size_t folder = size_t(name - path);
        if (folder + wcslen(data.cFileName) >= PathRoom) return path;
        std::wmemcpy(StoredPath, path, folder);
        wcscpy(StoredPath + folder, data.cFileName);
        return StoredPath;
    }
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) return path;
    if (GetLastError() != ERROR_ACCESS_DENIED || wcslen(path) >= PathRoom) return nullptr;
    for (auto change : {CharUpperBuffW, CharLowerBuffW}) {
        wcscpy(StoredPath, path);
        change(StoredPath, DWORD(wcslen(StoredPath)));
        if (GetFileAttributesW(StoredPath) != INVALID_FILE_ATTRIBUTES) return StoredPath;
    }
    return nullptr;
}

// The path of the file at path, a path of the program, as its folder holds it (FindStored), in
// UTF-16; null where nothing is there, or the path is no text of its encoding.
const wchar_t *FindStored(const char *path, WIN32_FIND_DATAW *found = nullptr) {
    static wchar_t wide[PathRoom];
    return WidenPath(path, wide) ? FindStored(wide, found) : nullptr;
}

HANDLE CreateNew(const wchar_t *path) {
    return CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A name of the program's own beside path, for clearing what stands at path: path with the
// character before its last turned into a tilde too ("olvan.e~~"), no longer than path.
wchar_t ScratchPath[PathRoom];

bool ComposeScratch(const wchar_t *path) {
    size_t length = wcslen(path);
    if (length < 2 || length >= PathRoom) return false;
    wcscpy(ScratchPath, path);
    // The last character, and the one before it, of one unit or of a pair of surrogates.
    auto start = [&](size_t end) {
        return end >= 2 && ScratchPath[end - 1] >= 0xDC00 && ScratchPath[end - 1] <= 0xDFFF
                   ? end - 2
                   : end - 1;
    };
    const size_t last = start(length);
    if (last == 0) return false;
    const size_t before = start(last);
    const wchar_t c = ScratchPath[before];
    if (c == L'\\' || c == L'/' || c == L':') return false;
    wcscpy(ScratchPath + before, L"~~");
    return true;
}

// Removes whatever stands at path by that name, following no link. Under Wine, DeleteFileW and
// RemoveDirectoryW follow a link and remove what it names, and a link to a file shows the
// attributes of that file; a move replaces a link itself.
bool ClearName(const wchar_t *path) {
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // A folder is removed where it is empty; one shown as a reparse point is a link.
        return !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) && RemoveDirectoryW(path);
    }
    // A file, or a link (to a file, or to nothing): an empty file of the program's own is moved
    // over it, which replaces the name itself, and is then removed.
    if (!ComposeScratch(path)) return false;
    const HANDLE scratch = CreateNew(ScratchPath);
    if (scratch == INVALID_HANDLE_VALUE) return false;
    CloseHandle(scratch);
    if (!MoveFileExW(ScratchPath, path, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(ScratchPath);
        return false;
    }
    return RemoveAndSee(path);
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

// Why the file cannot be opened for writing, without truncating it, as the write opens it; 0 where
// it can. Windows refuses it, for sharing, where a program holds the file and lets nobody write it,
// as it holds the image of the running game.
DWORD WriteOpenError(const wchar_t *stored) {
    const HANDLE file = CreateFileW(stored, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(file);
    return 0;
}

} // namespace

bool PlatformPathExists(const char *path) {
    return FindStored(path) != nullptr;
}

bool PlatformMayReplace(const char *path) {
    const wchar_t *stored = FindStored(path);
    // Nothing there yet: whether the file can be made is for the new file to tell.
    if (!stored) return true;
    // What CREATE_ALWAYS with FILE_ATTRIBUTE_NORMAL refuses, which a move would not.
    constexpr DWORD refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY |
                              FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (GetFileAttributesW(stored) & refused) return false;
    return WriteOpenError(stored) == 0;
}

bool PlatformGameRunning(const char *path, char *holder, uint32_t room) {
    holder[0] = 0;
    const wchar_t *stored = FindStored(path);
    if (!stored) return false;
    const DWORD error = WriteOpenError(stored);
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) return false;
    NameFileHolder(stored, holder, room);
    return true;
}

bool PlatformLockGameFiles(const char *) {
    // One name for every copy of the program in this session (a prefix, under Wine). A copy that
    // ended while it held it leaves it abandoned, and WaitForSingleObject hands it on. A copy that
    // must wait says so, in a dialog that asks on this thread, which then owns the mutex.
    GameFilesLock = CreateMutexA(nullptr, FALSE, "olvan-update");
    if (!GameFilesLock) return true;
    const auto taken = [](void *lock) {
        const DWORD got = WaitForSingleObject(static_cast<HANDLE>(lock), 0);
        return got == WAIT_OBJECT_0 || got == WAIT_ABANDONED;
    };
    if (taken(GameFilesLock) || PlatformWaitForOtherCopy(0, taken, GameFilesLock)) return true;
    CloseHandle(GameFilesLock);
    GameFilesLock = nullptr;
    return false;
}

void PlatformUnlockGameFiles() {
    if (!GameFilesLock) return;
    ReleaseMutex(GameFilesLock);
    CloseHandle(GameFilesLock);
    GameFilesLock = nullptr;
}

int32_t PlatformCreateNewFile(const char *narrow, FileFailure *failure) {
    *failure = FailedBroken;
    wchar_t path[PathRoom];
    if (!WidenPath(narrow, path)) return -1;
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
        // What stands at the name and cannot be cleared keeps it from the new file: another name
        // may do.
        const DWORD error = GetLastError();
        *failure = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? FailedTaken
                                                                               : FailureOf(error);
        return -1;
    }
    const int descriptor = _open_osfhandle(intptr_t(file), _O_WRONLY | _O_BINARY);
    if (descriptor == -1) {
        CloseHandle(file);
        DeleteFileW(path);
    }
    return descriptor;
}

int32_t PlatformOpenInPlace(const char *narrow) {
    // CreateFileW with GENERIC_READ and GENERIC_WRITE, read and write sharing, OPEN_ALWAYS and
    // FILE_ATTRIBUTE_NORMAL, on the name that the folder holds: nothing is truncated yet.
    wchar_t path[PathRoom];
    if (!WidenPath(narrow, path)) return -1;
    const wchar_t *stored = FindStored(path);
    return _wopen(stored ? stored : path, _O_RDWR | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
}

int32_t PlatformWrite(int32_t file, const void *data, uint32_t size) {
    return _write(file, data, size);
}

int32_t PlatformReadPart(int32_t file, uint64_t offset, void *data, uint32_t size) {
    OVERLAPPED at = {};
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD read = 0;
    // The end of the file fails with ERROR_HANDLE_EOF where a read at an offset meets it.
    if (ReadFile(HandleOf(file), data, size, &read, &at)) return int32_t(read);
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

int32_t PlatformWritePart(int32_t file, uint64_t offset, const void *data, uint32_t size,
                          FileFailure *failure) {
    OVERLAPPED at = {};
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD written = 0;
    SetLastError(ERROR_SUCCESS);
    if (WriteFile(HandleOf(file), data, size, &written, &at) && written > 0)
        return int32_t(written);
    *failure = GetLastError() == ERROR_SUCCESS ? FailedNoRoom : FailureOf(GetLastError());
    return -1;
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
    const wchar_t *stored = FindStored(path);
    *missing = !stored;
    return stored ? _wopen(stored, _O_RDONLY | _O_BINARY) : -1;
}

bool PlatformGetTimes(int32_t file, TimesAsKept *times) {
    FILETIME access, write;
    if (!GetFileTime(HandleOf(file), nullptr, &access, &write)) return false;
    times->access = InstantOf(access);
    times->modification = InstantOf(write);
    return true;
}

bool PlatformSetTimes(int32_t file, const TimesAsKept *times) {
    const FILETIME access = FileTimeOf(times->access), write = FileTimeOf(times->modification);
    return SetFileTime(HandleOf(file), nullptr, &access, &write) != FALSE;
}

bool PlatformAbsolutePath(const char *path, char *out, uint32_t room) {
    // In UTF-8, whatever the run's paths are held in.
    wchar_t full[PathRoom];
    const wchar_t *stored = FindStored(path);
    if (!stored) return false;
    const DWORD length = GetFullPathNameW(stored, PathRoom, full, nullptr);
    return length > 0 && length < PathRoom && PathToUtf8(full, out, int(room));
}

int32_t PlatformOpenAbsolute(const char *absolutePath, bool *missing) {
    *missing = false;
    wchar_t path[PathRoom];
    if (!Utf8ToPath(absolutePath, path)) return -1;
    const HANDLE file =
        CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    *missing = file == INVALID_HANDLE_VALUE &&
               (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND);
    if (file == INVALID_HANDLE_VALUE) return -1;
    const int descriptor = _open_osfhandle(intptr_t(file), _O_RDWR | _O_BINARY);
    if (descriptor == -1) CloseHandle(file);
    return descriptor;
}

bool PlatformFileIdentity(int32_t file, FileIdentity *identity) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(HandleOf(file), &information)) return false;
    *identity = {information.dwVolumeSerialNumber,
                 uint64_t(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
    return true;
}

bool PlatformFinishFile(int32_t file, const TimesToStamp *times, const char *like) {
    // The stamp goes to SetFileTime as it is, with no trip through local time, which would shift
    // it by an hour where the stamp and the run lie on two sides of a daylight-saving change; and
    // after the last write, which would move the last-write time again under Wine.
    WIN32_FIND_DATAW installed;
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

bool PlatformReplaceFile(const char *narrowFrom, const char *narrowTo, FileFailure *failure) {
    *failure = FailedBroken;
    wchar_t from[PathRoom], to[PathRoom];
    if (!WidenPath(narrowFrom, from) || !WidenPath(narrowTo, to)) return false;
    // Onto the name that the folder holds, letter case included: the move takes the name it is
    // given.
    const wchar_t *stored = FindStored(to);
    if (MoveFileExW(from, stored ? stored : to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // A scanner that holds the new file a moment after it was written denies the move, or
    // violates its sharing, for that moment.
    const DWORD error = GetLastError();
    *failure = error == ERROR_ACCESS_DENIED ? FailedForNow : FailureOf(error);
    return false;
}

bool PlatformRemoveFile(const char *narrow) {
    wchar_t path[PathRoom];
    if (!WidenPath(narrow, path)) return false;
    return RemoveAndSee(path);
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

bool PlatformMakeFolder(const char *narrow) {
    wchar_t path[PathRoom];
    return WidenPath(narrow, path) && _wmkdir(path) == 0;
}
