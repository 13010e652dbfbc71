// SetFileInformationByHandle, which Windows has from Vista on, looked up where it is called so that
// the image starts on a Windows without it; there each call fails with
// ERROR_CALL_NOT_IMPLEMENTED.
#pragma once

#include <io.h>
#include <windows.h>

inline bool SetFileInformation(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void *information,
                               DWORD size) {
    using Call = BOOL(WINAPI *)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);
    const Call call = reinterpret_cast<Call>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetFileInformationByHandle")));
    if (!call) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return false;
    }
    return call(file, kind, information, size) != FALSE;
}

// The system's handle of a runtime's file descriptor.
inline HANDLE HandleOf(int file) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(file));
}
