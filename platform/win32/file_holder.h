// Which program holds a file, as the Restart Manager tells.
#pragma once

#include <cstdint>

// The name of a program that holds the file at path (UTF-16), as the Restart Manager gives it, in
// UTF-8 in holder (room bytes, at least one); empty where it names none, or cannot be asked.
void NameFileHolder(const wchar_t *path, char *holder, uint32_t room);
