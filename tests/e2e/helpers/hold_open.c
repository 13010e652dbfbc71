/* What another program does to the game's files meanwhile, for the tests under Wine:
 *
 *   hold_open game UNTIL
 *     stands in for the running game: copied over the game's executable and started from there,
 *     so that Windows holds its image as it holds the game's; says "running", and runs until the
 *     file UNTIL exists.
 *   hold_open file FILE SHARING UNTIL
 *     opens FILE for reading and lets others only read it (SHARING "read"), as Windows holds the
 *     image of a running program, or read and write it but not remove it ("write"); says "held",
 *     and keeps it so until the file UNTIL exists.
 *   hold_open lock SECONDS FILE
 *     holds the named mutex of a copy of the update program that is replacing the game's files;
 *     says "held", and after SECONDS ends without letting it go, as a copy that is killed. Before
 *     it ends it says "unchanged" where FILE still holds what it held at first, else "changed". */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

static DWORD ReadAll(const char *path, char *buffer, DWORD room) {
    HANDLE file =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    NULL, OPEN_EXISTING, 0, NULL);
    DWORD read = 0;
    if (file == INVALID_HANDLE_VALUE) return 0;
    ReadFile(file, buffer, room, &read, NULL);
    CloseHandle(file);
    return read;
}

int main(int argc, char **argv) {
    if (argc == 3 && strcmp(argv[1], "game") == 0) {
        puts("running");
        fflush(stdout);
        while (GetFileAttributesA(argv[2]) == INVALID_FILE_ATTRIBUTES) Sleep(50);
        return 0;
    }
    if (argc == 5 && strcmp(argv[1], "file") == 0) {
        const DWORD sharing =
            strcmp(argv[3], "write") == 0 ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
        HANDLE file = CreateFileA(argv[2], GENERIC_READ, sharing, NULL, OPEN_EXISTING, 0, NULL);
        if (file == INVALID_HANDLE_VALUE) {
            fprintf(stderr, "hold_open: cannot open %s (%lu)\n", argv[2], GetLastError());
            return 1;
        }
        puts("held");
        fflush(stdout);
        while (GetFileAttributesA(argv[4]) == INVALID_FILE_ATTRIBUTES) Sleep(50);
        CloseHandle(file);
        return 0;
    }
    if (argc == 4 && strcmp(argv[1], "lock") == 0) {
        static char before[65536], after[65536];
        HANDLE lock = CreateMutexA(NULL, FALSE, "olvan-update");
        DWORD size;
        if (!lock || WaitForSingleObject(lock, INFINITE) == WAIT_FAILED) {
            fprintf(stderr, "hold_open: cannot hold the lock (%lu)\n", GetLastError());
            return 1;
        }
        size = ReadAll(argv[3], before, sizeof before);
        puts("held");
        fflush(stdout);
        Sleep(1000 * (DWORD)atoi(argv[2]));
        puts(ReadAll(argv[3], after, sizeof after) == size && memcmp(before, after, size) == 0
                 ? "unchanged"
                 : "changed");
        fflush(stdout);
        ExitProcess(0); /* without ReleaseMutex: the lock is abandoned */
    }
    fputs("usage: hold_open game UNTIL | hold_open file FILE read|write UNTIL | "
          "hold_open lock SECONDS FILE\n",
          stderr);
    return 2;
}
