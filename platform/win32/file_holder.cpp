#include "platform/win32/file_holder.h"

#include <windows.h>

#include <restartmanager.h>

#include <cstdint>
#include <cwchar>

namespace {

using StartSession = DWORD(WINAPI *)(DWORD *, DWORD, WCHAR[]);
using RegisterResources = DWORD(WINAPI *)(DWORD, UINT, LPCWSTR[], UINT, RM_UNIQUE_PROCESS[], UINT,
                                          LPCWSTR[]);
using GetList = DWORD(WINAPI *)(DWORD, UINT *, UINT *, RM_PROCESS_INFO[], LPDWORD);
using EndSession = DWORD(WINAPI *)(DWORD);

// The Restart Manager's library, by its whole path in the system's folder: a library of that name
// beside the program, in a folder of downloads, is never loaded in its place.
HMODULE LoadRestartManager() {
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    constexpr wchar_t name[] = L"\\rstrtmgr.dll";
    if (length == 0 || length + sizeof name / sizeof *name > MAX_PATH) return nullptr;
    wcscpy(path + length, name);
    return LoadLibraryW(path);
}

template <typename Function> Function Find(HMODULE library, const char *name) {
    return reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(library, name)));
}

RM_PROCESS_INFO Holders[4];

} // namespace

void NameFileHolder(const wchar_t *path, char *holder, uint32_t room) {
    holder[0] = 0;
    const HMODULE library = LoadRestartManager();
    if (!library) return;
    const auto start = Find<StartSession>(library, "RmStartSession");
    const auto add = Find<RegisterResources>(library, "RmRegisterResources");
    const auto list = Find<GetList>(library, "RmGetList");
    const auto end = Find<EndSession>(library, "RmEndSession");
    DWORD session = 0;
    WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
    if (start && add && list && end && start(&session, 0, key) == ERROR_SUCCESS) {
        LPCWSTR files[] = {path};
        UINT needed = 0, count = sizeof Holders / sizeof *Holders;
        DWORD reasons = 0;
        // ERROR_MORE_DATA fills no entry: a file has a few holders at most, and one is named.
        const bool named = add(session, 1, files, 0, nullptr, 0, nullptr) == ERROR_SUCCESS &&
                           list(session, &needed, &count, Holders, &reasons) == ERROR_SUCCESS &&
                           needed > 0 && count > 0;
        // A name that does not fit is no name.
        if (named && WideCharToMultiByte(CP_UTF8, 0, Holders[0].strAppName, -1, holder, int(room),
                                         nullptr, nullptr) <= 0)
            holder[0] = 0;
        end(session);
    }
    FreeLibrary(library);
}
