/* make_shortcut TARGET NAME: puts a shortcut to TARGET in the current user's Start Menu, in
 * Programs\NAME\NAME.lnk, as a game's installer does. Under Wine, saving it runs Wine's menu
 * builder, which writes the desktop entry that names the prefix. Says "made" where it could. */
#define COBJMACROS
#include <objbase.h>
#include <shlobj.h>
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

int wmain(int argc, wchar_t **argv) {
    if (argc != 3) {
        fputs("usage: make_shortcut TARGET NAME\n", stderr);
        return 2;
    }
    wchar_t path[MAX_PATH];
    if (FAILED(CoInitialize(NULL)) ||
        FAILED(SHGetFolderPathW(NULL, CSIDL_PROGRAMS, NULL, SHGFP_TYPE_CURRENT, path)))
        return 1;
    wcscat(path, L"\\");
    wcscat(path, argv[2]);
    CreateDirectoryW(path, NULL);
    wcscat(path, L"\\");
    wcscat(path, argv[2]);
    wcscat(path, L".lnk");
    IShellLinkW *link = NULL;
    IPersistFile *file = NULL;
    if (FAILED(CoCreateInstance(&CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, &IID_IShellLinkW,
                                (void **)&link)) ||
        FAILED(IShellLinkW_SetPath(link, argv[1])) ||
        FAILED(IShellLinkW_QueryInterface(link, &IID_IPersistFile, (void **)&file)) ||
        FAILED(IPersistFile_Save(file, path, TRUE)))
        return 1;
    IPersistFile_Release(file);
    IShellLinkW_Release(link);
    CoUninitialize();
    puts("made");
    return 0;
}
