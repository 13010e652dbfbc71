// --list: the copies of the game that the search finds, for a script.
#pragma once

// Prints each prefix that the search finds, a tab, and the game's folder there, a line each, in
// order of path; says on standard error where it finds none.
void ListGamePrefixes();
