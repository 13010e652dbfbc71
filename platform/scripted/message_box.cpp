#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/scripted/scripted_box.h"

namespace {

std::vector<RecordedBox> Shown;
std::vector<bool> Answers;
size_t Asked = 0;

} // namespace

void ScriptBoxes(std::vector<bool> answers) {
    Shown.clear();
    Answers = std::move(answers);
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
    const size_t index = Asked++;
    return index < Answers.size() ? Answers[index] : true;
}

void PlatformTellWayBack(WayBackNews news, const char *path) {
    Shown.push_back({std::string(news == FilePutBack ? "put back: " : "torn: ") + path, "", false});
}
