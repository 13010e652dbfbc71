// The way back of a file written over in place (platform/platform.h): its bytes and times, kept in
// the user's temporary folder (%TEMP%, below the profile, which a restart keeps), a file
// olvan-update-way-back-HASH.tmp for each file, HASH being of the file's path. A way back is
// written whole and flushed before the first byte of the file changes, and removed once the write
// is flushed; one that is there at the start of a run was left by a run that ended half-way. It is
// held open without sharing while a run keeps it, so that another copy of the program passes it
// over.
//
//   "OLVAN WAY BACK 1", the length of the path, the path, the file's last-access and last-write
//   times, its length, and its bytes.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

constexpr char Magic[16] = {'O', 'L', 'V', 'A', 'N', ' ', 'W', 'A',
                            'Y', ' ', 'B', 'A', 'C', 'K', ' ', '1'};

struct Header {
    char magic[16];
    uint32_t pathLength;
    FILETIME accessTime;
    FILETIME writeTime;
    uint32_t length;
};

char Folder[MAX_PATH];
char KeptPath[MAX_PATH];
char FilePath[MAX_PATH];
HANDLE Kept = INVALID_HANDLE_VALUE; // the way back that this run keeps, unshared
char Chunk[65536];

bool TemporaryFolder() {
    const DWORD length = GetTempPathA(sizeof Folder, Folder);
    return length > 0 && length < sizeof Folder;
}

// FNV-1a, 32 bits.
uint32_t HashOf(const char *text) {
    uint32_t hash = 2166136261u;
    for (const char *p = text; *p; p++) hash = (hash ^ uint8_t(*p)) * 16777619u;
    return hash;
}

bool WriteAll(HANDLE file, const void *data, DWORD size) {
    DWORD written = 0;
    return WriteFile(file, data, size, &written, nullptr) && written == size;
}

bool ReadAll(HANDLE file, void *data, DWORD size) {
    DWORD read = 0;
    return ReadFile(file, data, size, &read, nullptr) && read == size;
}

bool SeekTo(HANDLE file, DWORD at) {
    return SetFilePointer(file, LONG(at), nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER;
}

// The header of the way back open as file, and its file's path; false where the way back is not
// whole (a run that ended while it wrote it had not yet changed a byte of the file).
bool ReadHeader(HANDLE file, Header *header) {
    const DWORD size = GetFileSize(file, nullptr);
    return SeekTo(file, 0) && ReadAll(file, header, sizeof *header) &&
           std::memcmp(header->magic, Magic, sizeof Magic) == 0 &&
           header->pathLength < sizeof FilePath &&
           size == sizeof *header + header->pathLength + header->length &&
           ReadAll(file, FilePath, header->pathLength) && (FilePath[header->pathLength] = 0, true);
}

// Removes the way back, closed; DeleteFileA may report a file removed that Wine could not remove.
bool Remove(const char *wayBack) {
    DeleteFileA(wayBack);
    return GetFileAttributesA(wayBack) == INVALID_FILE_ATTRIBUTES;
}

// Writes the way back open as wayBack into its file, flushed; then closes and removes the way
// back. False where either cannot be done: the way back then stays.
bool PutBackFrom(HANDLE wayBack, const char *path) {
    Header header;
    if (!ReadHeader(wayBack, &header)) {
        // Never whole, so never used: the file was not changed.
        CloseHandle(wayBack);
        return Remove(path);
    }
    const HANDLE file = CreateFileA(FilePath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // The file is gone since.
        const bool gone = GetLastError() == ERROR_FILE_NOT_FOUND;
        CloseHandle(wayBack);
        return gone && Remove(path);
    }
    bool putBack = SeekTo(file, 0);
    for (DWORD left = header.length; putBack && left > 0;) {
        const DWORD want = left < sizeof Chunk ? left : DWORD(sizeof Chunk);
        putBack = ReadAll(wayBack, Chunk, want) && WriteAll(file, Chunk, want);
        left -= want;
    }
    putBack = putBack && SeekTo(file, header.length) && SetEndOfFile(file) &&
              SetFileTime(file, nullptr, &header.accessTime, &header.writeTime) &&
              FlushFileBuffers(file);
    putBack = CloseHandle(file) && putBack;
    CloseHandle(wayBack);
    return putBack && Remove(path);
}

} // namespace

bool PlatformKeepWayBack(int32_t file, const char *path, FileFailure *failure) {
    *failure = FailedRefused;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(file));
    const long length = _filelength(file);
    Header header = {};
    if (length < 0 || !TemporaryFolder() || std::strlen(path) >= sizeof FilePath ||
        !GetFileTime(handle, nullptr, &header.accessTime, &header.writeTime) ||
        std::snprintf(KeptPath, sizeof KeptPath, "%solvan-update-way-back-%08lx.tmp", Folder,
                      static_cast<unsigned long>(HashOf(path))) >= int(sizeof KeptPath))
        return false;
    // Unshared while it is kept; emptied only once it is held.
    Kept = CreateFileA(KeptPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Kept == INVALID_HANDLE_VALUE) {
        *failure = GetLastError() == ERROR_DISK_FULL ? FailedNoRoom : FailedRefused;
        return false;
    }
    std::memcpy(header.magic, Magic, sizeof Magic);
    header.pathLength = uint32_t(std::strlen(path));
    header.length = uint32_t(length);
    bool kept = SetEndOfFile(Kept) && WriteAll(Kept, &header, sizeof header) &&
                WriteAll(Kept, path, header.pathLength) && _lseek(file, 0, SEEK_SET) == 0;
    for (uint32_t left = header.length; kept && left > 0;) {
        const uint32_t want = left < sizeof Chunk ? left : uint32_t(sizeof Chunk);
        kept = _read(file, Chunk, want) == int(want) && WriteAll(Kept, Chunk, want);
        left -= want;
    }
    kept = kept && FlushFileBuffers(Kept) && _lseek(file, 0, SEEK_SET) == 0;
    if (!kept) {
        *failure = GetLastError() == ERROR_DISK_FULL || GetLastError() == ERROR_HANDLE_DISK_FULL
                       ? FailedNoRoom
                       : FailedBroken;
        CloseHandle(Kept);
        Kept = INVALID_HANDLE_VALUE;
        Remove(KeptPath);
        return false;
    }
    return true;
}

bool PlatformPutBack() {
    if (Kept == INVALID_HANDLE_VALUE) return false;
    const HANDLE wayBack = Kept;
    Kept = INVALID_HANDLE_VALUE;
    return PutBackFrom(wayBack, KeptPath);
}

void PlatformDropWayBack() {
    if (Kept == INVALID_HANDLE_VALUE) return;
    CloseHandle(Kept);
    Kept = INVALID_HANDLE_VALUE;
    Remove(KeptPath);
}

void PlatformPutBackInterrupted() {
    char pattern[MAX_PATH + 40];
    if (!TemporaryFolder() ||
        std::snprintf(pattern, sizeof pattern, "%solvan-update-way-back-*.tmp", Folder) >=
            int(sizeof pattern))
        return;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        char wayBack[MAX_PATH + 40];
        if (std::snprintf(wayBack, sizeof wayBack, "%s%s", Folder, found.cFileName) >=
            int(sizeof wayBack))
            continue;
        // Held by another copy of the program, which is writing its file now.
        const HANDLE file = CreateFileA(wayBack, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) PutBackFrom(file, wayBack);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}
