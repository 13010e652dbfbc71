// One copy of the program at a time on a desktop: a player who starts it again from the menu,
// while its box waits behind another window, gets that box back rather than a second copy. The
// copy that shows boxes holds a lock in the player's runtime folder, and listens on a socket
// beside it; a second copy asks through it that the first bring its box to the front.
#pragma once

enum OneCopy {
    ThisCopyShowsBoxes, // no other copy shows boxes: this one does, from now on
    OtherCopyInFront,   // another copy does, and has brought its box to the front
    OtherCopyElsewhere, // another copy does, and cannot bring its box to the front
};

// Takes the lock of the one copy that shows boxes on the desktop, or asks the copy that holds it to
// bring its box to the front.
OneCopy TakeOneCopyLock();

// The socket on which another copy asks this one for its box, for a backend to watch; -1 where
// there is none.
int FrontRequests();

// Answers one request on FrontRequests(): brings this copy's box to the front with front(), given
// the startup notice of the copy that asked where it has one, and tells that copy whether it did.
void AnswerFrontRequest(bool (*front)(const char *notice));
