#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "platform/platform.h"

static_assert((_O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY) == 0x8301 &&
                  (_S_IREAD | _S_IWRITE) == 0x180 && (_O_RDWR | _O_BINARY) == 0x8002,
              "the runtime's flags");

bool PlatformPathExists(const char *path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool PlatformMayReplace(const char *path) {
    const DWORD attributes = GetFileAttributesA(path);
    // Nothing there yet: whether the file can be made is for the new file to tell.
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    // What CREATE_ALWAYS with FILE_ATTRIBUTE_NORMAL refuses, which a move would not.
    constexpr DWORD refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY |
                              FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (attributes & refused) return false;
    // Opened for writing without truncating it: refused where a program holds the file without
    // sharing it for writing, as Windows holds the image of the running game.
    const int file = _open(path, _O_WRONLY | _O_BINARY);
    if (file == -1) return false;
    _close(file);
    return true;
}

int32_t PlatformCreateFile(const char *path) {
    // CreateFileA with GENERIC_WRITE, read and write sharing, CREATE_ALWAYS and
    // FILE_ATTRIBUTE_NORMAL.
    return _open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}

int32_t PlatformWrite(int32_t file, const void *data, uint32_t size) {
    return _write(file, data, size);
}

bool PlatformCloseFile(int32_t file) {
    // _commit is the runtime's FlushFileBuffers.
    const bool flushed = _commit(file) == 0;
    return _close(file) == 0 && flushed;
}

namespace {

// 100-nanosecond steps since 1601-01-01 00:00:00 UTC.
FILETIME ToFileTime(int32_t seconds) {
    const ULONGLONG steps = (ULONGLONG(seconds) + 11644473600ull) * 10000000ull;
    FILETIME time;
    time.dwLowDateTime = DWORD(steps);
    time.dwHighDateTime = DWORD(steps >> 32);
    return time;
}

// The installed file's path under the name that its folder holds for it.
char StoredPath[MAX_PATH];

} // namespace

bool PlatformSetFileTimes(const char *path, const FileTimes *times) {
    // As _utime does: open the file again for reading and writing, set the last-access and
    // last-write times and leave the creation time, close it; a negative time sets nothing. The
    // instant goes to SetFileTime as it is: no trip through local time, which would shift it by
    // an hour where the stamp and the run lie on two sides of a daylight-saving change.
    if (times->accessTime < 0 || times->modificationTime < 0) return false;
    const int file = _open(path, _O_RDWR | _O_BINARY);
    if (file == -1) return false;
    const FILETIME access = ToFileTime(times->accessTime);
    const FILETIME write = ToFileTime(times->modificationTime);
    const BOOL set =
        SetFileTime(reinterpret_cast<HANDLE>(_get_osfhandle(file)), nullptr, &access, &write);
    _close(file);
    return set != FALSE;
}

bool PlatformReplaceFile(const char *from, const char *to) {
    const char *destination = to;
    WIN32_FIND_DATAA stored;
    const HANDLE found = FindFirstFileA(to, &stored);
    if (found != INVALID_HANDLE_VALUE) {
        FindClose(found);
        // Onto the name that the folder holds, letter case included: the move takes the name it
        // is given.
        const char *name = to;
        for (const char *p = to; *p; p += IsDBCSLeadByte(BYTE(*p)) && p[1] ? 2 : 1)
            if (*p == '\\' || *p == '/') name = p + 1;
        const size_t folder = size_t(name - to);
        if (folder + std::strlen(stored.cFileName) < sizeof StoredPath) {
            std::memcpy(StoredPath, to, folder);
            std::strcpy(StoredPath + folder, stored.cFileName);
            destination = StoredPath;
        }
        // The installed file's creation time goes to the file that takes its place.
        const HANDLE file = CreateFileA(from, FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            SetFileTime(file, &stored.ftCreationTime, nullptr, nullptr);
            CloseHandle(file);
        }
    }
    return MoveFileExA(from, destination, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
           FALSE;
}

void PlatformRemoveFile(const char *path) {
    DeleteFileA(path);
}

bool PlatformMakeFolder(const char *path) {
    return _mkdir(path) == 0;
}
