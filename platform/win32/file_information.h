// What the Windows platform's calls on files share: SetFileInformationByHandle and
// GetFinalPathNameByHandleW, which Windows has from Vista on, looked up where they are called so
// that the image starts on a Windows without them (there each call fails with
// ERROR_CALL_NOT_IMPLEMENTED); a removal that looks whether it removed; and the handle of a
// runtime's file descriptor.
#pragma once

#include <io.h>
#include <windows.h>

// The call of kernel32 of that name; null, with ERROR_CALL_NOT_IMPLEMENTED, where this Windows has
// none.
template <typename Call> Call Kernel32(const char *name) {
    const Call call = reinterpret_cast<Call>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("kernel32.dll"), name)));
    if (!call) SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return call;
}

inline bool SetFileInformation(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void *information,
                               DWORD size) {
    using Call = BOOL(WINAPI *)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);
    const Call call = Kernel32<Call>("SetFileInformationByHandle");
    return call && call(file, kind, information, size) != FALSE;
}

// The path of the file open as file, as the system resolves it (every junction and link on the way
// followed), in path (room units); false where it cannot be told or does not fit.
inline bool FinalPath(HANDLE file, wchar_t *path, DWORD room) {
    using Call = DWORD(WINAPI *)(HANDLE, LPWSTR, DWORD, DWORD);
    const Call call = Kernel32<Call>("GetFinalPathNameByHandleW");
    const DWORD length = call ? call(file, path, room, FILE_NAME_NORMALIZED) : 0;
    return length > 0 && length < room;
}

// Removes the file at path (UTF-16): true where nothing is there afterwards. Whether it is removed
// is asked again, as DeleteFileW may report a file removed that Wine could not remove.
inline bool RemoveAndSee(const wchar_t *path) {
    DeleteFileW(path);
    return GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES;
}

// The system's handle of a runtime's file descriptor.
inline HANDLE HandleOf(int file) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(file));
}
