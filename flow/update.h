// The update flow: from the program's entry to the last message.
#pragma once

#include <cstdint>

#include "flow/game.h"
#include "platform/platform.h"
#include "replace/extract.h"
#include "shared/path_limits.h"

// The install folder as the registry value delivers it, empty when no folder is known: in code
// page 932, as on a Japanese Windows, at most 259 bytes and a zero, where that holds its name;
// else in UTF-8 (platform/platform.h). LocateTarget trims one trailing backslash from it, in
// place, for the rest of the run.
extern char DataDir[PathRoom];

// The one target path composed at a time; ExtractPayload writes the file that it names.
extern char TargetPath[PathRoom];

// The voice files to write, by base name: eight characters at most.
constexpr int32_t VoiceFileCount = 1;
extern const char VoiceFileTable[VoiceFileCount][9];

// The name of the executable's payload.
constexpr char ExecutablePayloadName[] = "olvan.pck";

// Fills DataDir from the game's value of the current user's registry (flow/game.h), or leaves it
// empty.
void ReadDataDir();

// Trims one trailing backslash from folder, composes the executable's path in pathBuffer and
// tells whether something (a file or a folder) is there: 1, else 0.
int32_t LocateTarget(char *pathBuffer, char *folder);

// Writes the executable, then refreshes the voice files; returns the first status other than
// ExtractOk, or ExtractOk. Called while the game's files are locked (PlatformLockGameFiles).
ExtractStatus RunUpdate();

// Whether the last RunUpdate replaced the executable before it returned.
extern bool ExecutableReplaced;

// The voice phase: writes each entry of VoiceFileTable where the voice data is installed.
ExtractStatus RefreshVoiceFiles();

// Whether the voice data are installed below DataDir, as the voice phase tells.
bool VoiceDataInstalled();

// The name of the payload of the voice file of baseName, in a buffer that the next call writes
// again.
const char *VoicePayloadName(const char *baseName);

// Whether each payload that the program carries, the executable's and each voice file's, is just
// what the build packed (replace/stored_payload.h): each is expanded and held to its sum in turn,
// so that a run writes all of them or none. A payload whose record is not stored at all is passed
// over here: the update says so when it comes to it.
bool PayloadsSound();

// Composes in TargetPath the path of the voice file of baseName, making its folder first where
// makeFolder; returns the name of its payload, in a buffer that the next call writes again, or
// null where the path does not fit.
const char *ComposeVoiceFile(const char *baseName, bool makeFolder);

// The most bytes that a path may take with its zero, as the paths of this run are held: those of a
// Japanese Windows's ANSI calls in code page 932, else the room of a path buffer.
uint32_t PathLimit();

// Copies folder and then tail into buffer, a path buffer of PathRoom bytes. Fails, changing
// nothing, when the two and a zero do not fit into PathLimit().
bool ComposePath(char *buffer, const char *folder, const char *tail);
