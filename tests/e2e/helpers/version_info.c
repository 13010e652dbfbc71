/* version_info FILE: reads back the version resource of FILE as Windows' file properties read it,
 * through GetFileVersionInfoA and VerQueryValueA, and prints its language and code page, its
 * numbers, and each string of its block for them, a line each, in the ANSI code page. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

int main(int argc, char **argv) {
    static const char *const names[] = {"FileDescription", "FileVersion",  "ProductName",
                                        "ProductVersion",  "InternalName", "OriginalFilename",
                                        "Comments"};
    DWORD ignored, size;
    char *data, query[128];
    WORD *translation;
    VS_FIXEDFILEINFO *fixed;
    UINT length;
    size_t i;
    if (argc != 2) {
        fputs("usage: version_info FILE\n", stderr);
        return 2;
    }
    size = GetFileVersionInfoSizeA(argv[1], &ignored);
    data = size ? malloc(size) : NULL;
    if (!data || !GetFileVersionInfoA(argv[1], 0, size, data)) {
        fprintf(stderr, "version_info: no version resource in %s (%lu)\n", argv[1], GetLastError());
        return 1;
    }
    if (!VerQueryValueA(data, "\\VarFileInfo\\Translation", (void **)&translation, &length) ||
        length < 4) {
        fputs("version_info: no translation\n", stderr);
        return 1;
    }
    printf("Translation=%04x %u\n", translation[0], translation[1]);
    if (VerQueryValueA(data, "\\", (void **)&fixed, &length))
        printf("Numbers=%u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS),
               LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
               LOWORD(fixed->dwFileVersionLS));
    for (i = 0; i < sizeof names / sizeof names[0]; i++) {
        char *value;
        sprintf(query, "\\StringFileInfo\\%04x%04x\\%s", translation[0], translation[1], names[i]);
        if (VerQueryValueA(data, query, (void **)&value, &length))
            printf("%s=%s\n", names[i], value);
    }
    return 0;
}
