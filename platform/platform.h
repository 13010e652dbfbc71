// What the update needs from the system it runs on, in the update's own terms. One implementation
// per platform is linked in: platform/win32 for the Windows program, platform/posix for a game
// installed in a Wine prefix (and platform/scripted's box for the tests). Strings are
// zero-terminated. The texts of the boxes are code page 932, the code page they are written in,
// whatever the system's; paths are Windows paths, held as PlatformPathEncoding says.
#pragma once

#include <cstdint>

#include "shared/characters.h"
#include "shared/path_limits.h"

// Message boxes: modal, without an owner window; each waits until the player dismisses it, or, for
// the box that waits for another copy, until that copy is done.

// Tells the player text under caption, with one OK button and no icon.
void PlatformTell(const char *text, const char *caption);

// Asks the player text under caption, with a question mark and the buttons OK (the default) and
// Cancel. True only for OK: Cancel, Esc, the close box, or no box at all is no.
bool PlatformAsk(const char *text, const char *caption);

// In the platform's own words: tells the player that this copy of the update is damaged (its
// payloads are not what the build packed, payload/sum.h), so that nothing was written and it must
// be downloaded again.
void PlatformTellDamaged();

// In the platform's own words: asks the player to close the game, which is running (a running
// program holds its executable; holder names that program where the platform could tell, in UTF-8,
// else is empty), with Retry and Cancel. True only for Retry: Cancel, Esc, the close box, or no box
// at all is no.
bool PlatformAskToCloseGame(const char *holder);

// In the platform's own words: shows that this copy waits for another copy of the program, which
// writes the game's files (processId, where known, else 0), until done(context) says that the
// wait is over, asked a few times a second; false where the player cancels the wait, or it can be
// shown by no backend at all.
bool PlatformWaitForOtherCopy(uint32_t processId, bool (*done)(void *context), void *context);

// What became of a file that a run before this one left half-written in place (replace/way_back.h),
// which the player is told in a box of its own: put back as it was, or found torn where its way
// back cannot be used, so that only the update run again writes it whole; path: the file's
// absolute path (PlatformAbsolutePath). Or that a file is not written in place, as the state folder
// is not the player's alone (StateNotThePlayers); path: that folder.
enum WayBackNews : int32_t {
    FilePutBack,
    FileTornForGood,
    StateFolderRefused,
};
void PlatformTellWayBack(WayBackNews news, const char *path);

// Paths, each held in code page 932 or in UTF-8 (shared/path_limits.h). The encoding of the paths
// that the program hands the platform from now on: code page 932 until it says otherwise.
void PlatformSetPathEncoding(TextEncoding encoding);
TextEncoding PlatformPathEncoding();

// The current user's registry, read and never written.

// Reads the value name of the key at keyPath below the current user's hive, as a path, into data,
// which has PathRoom bytes: a string whose every character is in code page 932 in that code page,
// as RegQueryValueExA delivers it on a Japanese Windows into a buffer of Cp932PathRoom bytes; any
// other string in UTF-8, where it has at most PathUnits UTF-16 units with its zero; data of another
// type as their bytes, in the room of the ANSI call. *encoding says how they are held. True when
// the key opens and the value's data fit and now stand in data; false when the key or the value is
// missing, the data do not fit, or nothing can be read. The value's type is not looked at, and data
// may hold no zero.
bool PlatformReadUserValue(const char *keyPath, const char *name, char *data,
                           TextEncoding *encoding);

// The file system.

// Whether anything, a file or a folder, is at path; false also where nothing can be asked there.
// In a folder that may be entered but not listed, a name is looked up as it is written, then in
// capitals and in small letters.
bool PlatformPathExists(const char *path);

// Whether the file at path may be written over, as Windows lets a program write a file: true where
// nothing is there, or where a plain file is there that is not read-only, hidden or system and
// that this program could open for writing now (no program holds it without sharing it, as
// Windows holds the image of a running program). Nothing is changed.
bool PlatformMayReplace(const char *path);

// The game and the other copies of the program, at the game's files.

// Whether a running program holds the game's executable at path, so that writing it now would
// fail, or change it under the game: as Windows holds the image of a running program, or, for a
// game in a Wine prefix, as a process of this machine maps it (the game under Wine or Proton).
// holder: the program's name where the platform can tell, in UTF-8 in room bytes, else empty.
bool PlatformGameRunning(const char *path, char *holder, uint32_t room);

// Holds off every other copy of the program from replacing the game's files, whose install folder
// is folder, until PlatformUnlockGameFiles: a second copy waits here until the first is done, or
// has ended without finishing. No program but a copy of this one can hold them. False where the
// player stops waiting (PlatformWaitForOtherCopy): then nothing is held.
bool PlatformLockGameFiles(const char *folder);
void PlatformUnlockGameFiles();

// Making, writing and replacing files.

// Why a file could not be made, moved, reserved or kept, in the update's own terms: what says to
// try again, what says where to write instead, and what says that the disk or the path is bad.
enum FileFailure : int32_t {
    FailedForNow,    // interrupted, or short of something that passes (memory, descriptors), or a
                     // program holding the file for a moment (a scanner): worth trying again
    FailedBusy,      // busy: for a moment, or for good where the file is a mount of its own
    FailedNoRoom,    // the disk has no room
    FailedRefused,   // not allowed: the folder takes no new file, or the file may not be moved
    FailedTaken,     // the name is taken by what the program may not remove (a folder with
                     // files in it, a file of another's in a folder that keeps it): another
                     // name may do
    FailedElsewhere, // on another file system than the folder, as a file that is its own mount
    FailedBroken,    // the disk or the path is bad (an error of the device, a read-only file
                     // system, a name too long, a loop of links), or anything else
};

// Makes a new file at path, fresh, for writing only, without any line-end translation, readable
// and writable by its owner. Whatever stands at that name (a file of any owner that the folder
// lets the program remove, a link, a hard link, a FIFO, an empty folder) is removed by that name
// first, never opened and never followed, and the file is created exclusively. Returns -1 where it
// cannot, with *failure set (FailedTaken where what stands at the name cannot be removed).
int32_t PlatformCreateNewFile(const char *path, FileFailure *failure);

// Opens the file at path to be written over in place, for reading and writing, without any
// line-end translation and without truncating it: created where it is missing, readable and
// writable by its owner. Returns -1 where it cannot.
int32_t PlatformOpenInPlace(const char *path);

// One write of size bytes; returns how many it stored, or -1. A size of 0 writes nothing and
// returns 0.
int32_t PlatformWrite(int32_t file, const void *data, uint32_t size);

// One read of at most size bytes of the file from offset on: how many it read, 0 at the file's
// end, or -1 where it fails. ReadAt (replace/bytes_at.h) reads until every byte is read.
int32_t PlatformReadPart(int32_t file, uint64_t offset, void *data, uint32_t size);

// One write of at most size bytes into the file from offset on: how many it stored, or -1, with
// *failure, where it stored none (FailedNoRoom for a write that stores nothing and says nothing).
// WriteAt (replace/bytes_at.h) writes until every byte is stored.
int32_t PlatformWritePart(int32_t file, uint64_t offset, const void *data, uint32_t size,
                          FileFailure *failure);

// The file's length in bytes; false where it cannot be told.
bool PlatformFileLength(int32_t file, uint64_t *length);

// Makes what was written into the file durable; false where the flush fails.
bool PlatformFlushFile(int32_t file);

// Opens the file at path for reading only; -1 where it cannot, with *missing set where nothing is
// there.
int32_t PlatformOpenToRead(const char *path, bool *missing);

// An instant to the nanosecond, as file systems keep it: seconds since 1970-01-01 00:00:00 UTC.
struct FileInstant {
    int64_t seconds;
    uint32_t nanoseconds;
};

// A file's last-access and last-write times as its file system keeps them, to the nanosecond:
// what a way back keeps of a file, and puts back.
struct TimesAsKept {
    FileInstant access;
    FileInstant modification;
};

bool PlatformGetTimes(int32_t file, TimesAsKept *times);
bool PlatformSetTimes(int32_t file, const TimesAsKept *times);

// The path by which another run finds the file at path again, whatever the run's settings: its
// absolute path to the platform (the Unix path of a file in a Wine prefix). False where there is
// none, or it does not fit into room bytes.
bool PlatformAbsolutePath(const char *path, char *out, uint32_t room);

// Opens the file at an absolute path (PlatformAbsolutePath) for reading and writing in place,
// through no link; -1 where it cannot, with *missing set where nothing is there.
int32_t PlatformOpenAbsolute(const char *absolutePath, bool *missing);

// What tells a file from every other, whatever its path or its bytes: its device and inode, or
// its volume and file ID.
struct FileIdentity {
    uint64_t volume;
    uint64_t file;
};

bool PlatformFileIdentity(int32_t file, FileIdentity *identity);

// Makes room on the disk for size bytes of the file, from its start, before a byte of it changes,
// so that a full disk is found first; false, with *failure, where it cannot.
bool PlatformReserve(int32_t file, uint32_t size, FileFailure *failure);

// Cuts the file to size bytes, or lengthens it to them; false where it cannot.
bool PlatformSetLength(int32_t file, uint64_t size);

// The last-access and last-write times that a file written is stamped with: a record's stamp, in
// whole seconds since 1970-01-01 00:00:00 UTC.
struct TimesToStamp {
    int32_t accessTime;
    int32_t modificationTime;
};

// Finishes a file written: gives it the last-access and last-write times (a negative time sets
// none), and, where like names a file that is there, that file's permissions and owner, or its
// creation time where the platform keeps one; then makes all of it durable and closes the file,
// so that one flush covers the contents and their attributes. False where the flush or the close
// fails: the file may then not hold everything that was written.
bool PlatformFinishFile(int32_t file, const TimesToStamp *times, const char *like);

// Closes a file without finishing it.
void PlatformCloseFile(int32_t file);

// Moves the file at from over the file at to in one step: afterwards to holds from's contents and
// attributes, under the name that its folder holds for it (letter case included) where it was
// there already; or, where the move fails, both are as they were, and *failure says why.
bool PlatformReplaceFile(const char *from, const char *to, FileFailure *failure);

// Removes the file at path, which the program made; false where it is still there.
bool PlatformRemoveFile(const char *path);

// Waits a moment of milliseconds, before something is tried again.
void PlatformWait(uint32_t milliseconds);

// Makes that one folder, not its parents; false when it exists already or its parent is missing.
bool PlatformMakeFolder(const char *path);

// The program's own files that outlast a run: a folder of the program's state (in the player's
// state folder, or local application data), which holds them under names that the program gives
// (ASCII letters, digits and '-'). While one copy of the program holds such a file open, no other
// copy can open it. The folder is used only where it is the player's alone: a folder that another
// user owns or may write, or that is a link (a junction), holds no state file that is read or
// written, and one that it holds is not followed anywhere.

// What keeps the state files from being kept.
enum StateFault : int32_t {
    StateInMemory, // the folder is on a file system in memory (tmpfs, ramfs, a RAM disk), which
                   // does not outlast the computer's restart
    StateNotThePlayers, // the folder is not the player's alone, or cannot be had at all
};

// Whether the state files can be kept, where they outlast the computer's restart and only the
// player reaches them; where not, *fault says why, and folder (room bytes, UTF-8) names the folder
// where it can.
bool PlatformStateIsSafe(StateFault *fault, char *folder, uint32_t room);

// Makes the state file name (and its folder), for reading and writing, and holds it; -1, with
// *failure, where it cannot, or a file of that name is there (FailedForNow).
int32_t PlatformCreateStateFile(const char *name, FileFailure *failure);

// Opens the state file name for reading and writing, and holds it; -1 where it is not there, or
// another copy of the program holds it.
int32_t PlatformOpenStateFile(const char *name);

// Gives the state file from, open as file and held, the name to, where no state file has it, and
// makes that durable; false where one has it, or the name cannot be given.
bool PlatformNameStateFile(int32_t file, const char *from, const char *to);

// Removes the state file name, open as file, and closes it; no other copy of the program can open
// it in between. False where it is still there.
bool PlatformRemoveStateFile(int32_t file, const char *name);

// Calls visit(name, context) for each state file whose name starts with start.
void PlatformForEachStateFile(const char *start, void (*visit)(const char *name, void *context),
                              void *context);

// The payload records that travel in the program.

// The record whose name matches name without regard to letter case, read where it is stored, with
// its stored size; null when there is none.
const uint8_t *PlatformFindPayload(const char *name, uint32_t *storedSize);
