// What the update needs from the system it runs on, in the update's own terms. One implementation
// per platform is linked in: platform/win32 for the Windows program, platform/posix for a game
// installed in a Wine prefix (and platform/scripted's box for the tests). Strings are
// zero-terminated, in the system's ANSI code page (code page 932 on the Japanese systems the texts
// are written for); paths are Windows paths.
#pragma once

#include <cstdint>

// Message boxes: modal, without an owner window; each waits until the player dismisses it.

// Tells the player text under caption, with one OK button and no icon.
void PlatformTell(const char *text, const char *caption);

// Asks the player text under caption, with a question mark and the buttons OK (the default) and
// Cancel. True only for OK: Cancel, Esc, the close box, or no box at all is no.
bool PlatformAsk(const char *text, const char *caption);

// The current user's registry, read and never written.

// Reads the value name of the key at keyPath below the current user's hive into data, which has
// room bytes. True when the key opens and the value's data, a string in the ANSI code page, fit
// into room and now stand in data; false when the key or the value is missing, the data do not
// fit, or nothing can be read. The value's type is not looked at, and data may hold no zero.
bool PlatformReadUserValue(const char *keyPath, const char *name, char *data, uint32_t room);

// The file system.

// Whether anything, a file or a folder, is at path; false also where nothing can be asked there.
bool PlatformPathExists(const char *path);

// Whether the file at path may be written over, as Windows lets a program write a file: true where
// nothing is there, or where a plain file is there that is not read-only, hidden or system and
// that this program could open for writing now (no program holds it without sharing it, as
// Windows holds the image of a running program). Nothing is changed.
bool PlatformMayReplace(const char *path);

// Creates the file at path, or truncates the one there, for writing only, without any line-end
// translation, readable and writable by its owner. Returns -1 where it cannot.
int32_t PlatformCreateFile(const char *path);

// One write of size bytes; returns how many it stored, or -1. A size of 0 writes nothing and
// returns 0.
int32_t PlatformWrite(int32_t file, const void *data, uint32_t size);

// Makes what was written to the file durable and closes it: false where either fails, and the
// file may then not hold everything that was written.
bool PlatformCloseFile(int32_t file);

// Seconds since 1970-01-01 00:00:00 UTC.
struct FileTimes {
    int32_t accessTime;
    int32_t modificationTime;
};

// Sets a file's last-access and last-write times, found again by its path, to those instants; the
// creation time stays. A negative time sets nothing. False where nothing was set.
bool PlatformSetFileTimes(const char *path, const FileTimes *times);

// Moves the file at from over the file at to in one step: afterwards to holds from's contents and
// times, under the name that its folder holds for it (letter case included) where it was there
// already, keeping its creation time where the platform keeps one; or, where the move fails, both
// are as they were.
bool PlatformReplaceFile(const char *from, const char *to);

// Removes the file at path.
void PlatformRemoveFile(const char *path);

// Makes that one folder, not its parents; false when it exists already or its parent is missing.
bool PlatformMakeFolder(const char *path);

// The payload records that travel in the program: the record whose name matches name without
// regard to letter case, read where it is stored, with its stored size; null when there is none.
const uint8_t *PlatformFindPayload(const char *name, uint32_t *storedSize);

// Whether a byte starts a double-byte character in the system's ANSI code page.
bool PlatformIsLeadByte(uint8_t byte);

// The start of the last character of text, walked a character at a time: in code page 932 the
// byte 0x5C, a backslash alone, is also the trail byte of some characters (表 is 0x95 0x5C). Null
// for an empty text.
inline const char *LastCharacter(const char *text) {
    const char *last = nullptr;
    for (const char *p = text; *p; p += PlatformIsLeadByte(uint8_t(*p)) && p[1] ? 2 : 1) last = p;
    return last;
}
