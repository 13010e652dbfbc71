// The player's language, for the native program's own texts.
#pragma once

// Takes the player's locale, and the program's catalogue of texts from beside the program:
// share/locale below the folder above the program's own (/usr for /usr/bin/olvan-update, the
// unpacked archive's folder for its bin/olvan-update), so that an archive unpacked anywhere finds
// it. started is the program's name as it was started (argv[0]). Where there is no catalogue, or
// none for the player's language, the texts stay English.
void SpeakThePlayersLanguage(const char *started);
