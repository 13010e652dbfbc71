// Whether the installed files are at the version that the update writes, without writing anything:
// the native program's --check.
#pragma once

#include <cstdint>

// What an installed file holds, beside what the update writes to it.
enum FileVersion : int32_t {
    FileAtVersion, // holds exactly what the update writes
    FileDiffers,   // holds anything else, or cannot be read
    FileAbsent,    // is not there
};

class FileVersionReport {
  public:
    // path: the file's path as the update composes it, in the ANSI code page.
    virtual void File(const char *path, FileVersion version) = 0;

  protected:
    ~FileVersionReport() = default;
};

enum CheckOutcome : int32_t {
    CheckReported,     // each file reported
    CheckNotInstalled, // no install folder is known: nothing reported
    CheckDamaged,      // the program's payloads are damaged (payload/sum.h): nothing reported, as
                       // they cannot say what the update would write
};

// Reads the install folder and composes each file's path as the update does, compares each
// installed file with what the update would write to it, and reports each in turn: the
// executable, then each voice file (absent where the voice data are not installed). Shows no box
// and writes nothing.
CheckOutcome CheckInstalledFiles(FileVersionReport &report);
