// The message boxes a test expects, written in UTF-8, compared with the scripted box's record.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "gtest/gtest.h"

#include "platform/scripted/scripted_box.h"
#include "tests/support/cp932_text.h"
#include "tests/support/texts.h"

// asks marks a box that waits for a choice, as Confirmation and CloseTheGame set it; boxes made by
// Told leave it false.
struct Box {
    std::string text; // UTF-8
    std::string caption;
    bool asks = false;
};

// Looks up the box's text by name; the caption defaults to the program's own.
inline Box Told(const std::string &textName, const std::string &caption = Text("AppCaption")) {
    return {Text(textName), caption};
}

inline const Box Confirmation = {Text("ConfirmText"), Text("AppCaption"), true};
inline const Box NotInstalled = Told("NotInstalledText");
inline const Box NotFound = Told("NotFoundText");
inline const Box Finished = Told("FinishedText");
inline const Box CannotWrite = Told("CannotWriteText");
inline const Box DiskFull = Told("DiskFullText");
inline const Box VoiceCannotWrite = Told("VoiceCannotWriteText");
inline Box NoResource(const std::string &payload) {
    return Told("NoResourceText", payload);
}
inline Box CannotOpen(const std::string &payload) {
    return Told("CannotOpenText", payload);
}
inline Box TooLarge(const std::string &payload) {
    return Told("TooLargeText", payload);
}
// The platform's own boxes, as the scripted box records them.
inline const Box Damaged = {"damaged", ""};
// The platform's boxes have an empty caption; this one names the process holding the game.
inline Box CloseTheGame(const std::string &holder) {
    return {"close the game: " + holder, "", true};
}

// Asserts the count first, so indexing both lists is in range. The expected UTF-8 text is
// converted with Cp932 before it is compared with the recorded text. Captions and asks are
// compared as they stand.
inline void ExpectBoxes(const std::vector<Box> &expected, const std::string &what) {
    const std::vector<RecordedBox> &shown = ShownBoxes();
    ASSERT_EQ(shown.size(), expected.size()) << what;
    for (size_t i = 0; i < shown.size(); i++) {
        EXPECT_EQ(shown[i].text, Cp932(expected[i].text)) << what << ", box " << i + 1;
        EXPECT_EQ(shown[i].caption, expected[i].caption) << what << ", box " << i + 1;
        EXPECT_EQ(shown[i].asks, expected[i].asks) << what << ", box " << i + 1;
    }
}
