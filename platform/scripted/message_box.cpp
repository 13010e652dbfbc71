#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/scripted/scripted_box.h"

namespace {

std::vector<RecordedBox> Shown;
std::vector<bool> Answers;
std::function<void(size_t)> BeforeAnswer;
size_t Asked = 0;

bool Answer() {
    const size_t index = Asked++;
    if (BeforeAnswer) BeforeAnswer(index);
    return index < Answers.size() ? Answers[index] : true;
}

} // namespace

void ScriptBoxes(std::vector<bool> answers, std::function<void(size_t)> beforeAnswer) {
    Shown.clear();
    Answers = std::move(answers);
    BeforeAnswer = std::move(beforeAnswer);
    Asked = 0;
}

const std::vector<RecordedBox> &ShownBoxes() {
    return Shown;
}

void PlatformTell(const char *text, const char *caption) {
    Shown.push_back({text, caption, false});
}

bool PlatformAsk(const char *text, const char *caption) {
    Shown.push_back({text, caption, true});
    return Answer();
}

void PlatformTellDamaged() {
    Shown.push_back({"damaged", "", false});
}

bool PlatformAskToCloseGame(const char *holder) {
    Shown.push_back({std::string("close the game: ") + holder, "", true});
    return Answer();
}

bool PlatformWaitForOtherCopy(uint32_t processId, bool (*done)(void *context), void *context) {
    Shown.push_back({"waiting for another copy: " + std::to_string(processId), "", true});
    if (!Answer()) return false;
    // Waited for, as long as the test lets the other copy hold on.
    while (!done(context)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return true;
}

void PlatformTellWayBack(WayBackNews news, const char *path) {
    const char *what = news == FilePutBack       ? "put back: "
                       : news == FileTornForGood ? "torn: "
                                                 : "state folder refused: ";
    Shown.push_back({what + std::string(path), "", false});
}
