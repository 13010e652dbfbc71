#include "boxes/boxes.h"

#include <dlfcn.h>
#include <strings.h>

#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "boxes/backend.h"
#include "boxes/terminal_box.h"
#include "platform/platform.h"
#include "shared/translation.h"
#include "texts/messages.h"
#include "wine/cp932.h"

namespace {

const BoxBackend *const AllBackends[] = {&GtkBackend, &ZenityBackend, &KdialogBackend, &SdlBackend,
                                         &TerminalBackend};
constexpr size_t BackendCount = sizeof AllBackends / sizeof AllBackends[0];

// The backends of this run, in order, each with why it failed where it did.
struct Tried {
    const BoxBackend *backend;
    bool failed;
    char why[200];
};
Tried Backends[BackendCount];
size_t Count = 0;
bool Chosen = false;
Tried *Current = nullptr;

bool Yes = false;
bool Unseen = false;
const char *QuestionNote = nullptr;
const char *Icon = nullptr;
char StartupNotice[512];

bool DisplayNamed() {
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char *value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// OLVAN_BOXES where it is set, else every backend where a display can be had, else the terminal.
void ChooseBackends() {
    if (Chosen) return;
    Chosen = true;
    const BoxBackend *backends[BackendCount];
    size_t count = 0;
    const char *named = std::getenv("OLVAN_BOXES");
    if (named && *named)
        count = BackendsNamed(named, backends);
    else
        for (const BoxBackend *backend : AllBackends)
            if (DisplayNamed() || backend == &TerminalBackend) backends[count++] = backend;
    for (size_t i = 0; i < count; i++) Backends[Count++] = {backends[i], false, {}};
}

// Where no backend could show a box: its text on standard error, with why each backend failed, and
// whether the run takes it as cancelled (a box that asks, or one that the run waits behind).
void SayUnseen(const Box &box, bool cancelled) {
    Unseen = true;
    // The backends by their names, which OLVAN_BOXES takes, and why each failed.
    char why[BackendCount * 240] = "";
    for (size_t i = 0; i < Count; i++) {
        const size_t length = std::strlen(why);
        std::snprintf(why + length, sizeof why - length, "%s%s: %s", i ? "; " : "",
                      Backends[i].backend->name,
                      Backends[i].why[0] ? Backends[i].why : _("it shows no box of this kind"));
    }
    std::fprintf(stderr, "olvan-update: ");
    std::fprintf(stderr,
                 cancelled ? _("no way to show this box (%s), so it is taken as cancelled:")
                           : _("no way to show this box (%s):"),
                 why);
    std::fprintf(stderr, "\n%s\n%s\n", box.caption, box.text);
}

// Tries each backend that may still show boxes, in order, with try_, until one shows the box.
template <typename Try> BackendResult Show(Try try_) {
    ChooseBackends();
    for (size_t i = 0; i < Count; i++) {
        if (Backends[i].failed) continue;
        Current = &Backends[i];
        const BackendResult result = try_(*Backends[i].backend);
        Current = nullptr;
        if (result != BackendUnavailable) return result;
    }
    return BackendUnavailable;
}

} // namespace

size_t BackendsNamed(const char *names, const BoxBackend **out) {
    size_t count = 0;
    for (const char *p = names; *p;) {
        const size_t length = std::strcspn(p, ",");
        for (const BoxBackend *backend : AllBackends) {
            bool again = false;
            for (size_t i = 0; i < count; i++) again = again || out[i] == backend;
            if (!again && std::strlen(backend->name) == length &&
                std::strncmp(backend->name, p, length) == 0)
                out[count++] = backend;
        }
        p += length + (p[length] == ',');
    }
    return count;
}

void BackendFailed(const char *format, ...) {
    if (!Current) return;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(Current->why, sizeof Current->why, format, arguments);
    va_end(arguments);
    Current->failed = true;
}

bool TextWithBelow(const char *text, const char *below, char *out, size_t room) {
    return std::snprintf(out, room, "%s%s%s", text, below ? "\n\n" : "", below ? below : "") <
           int(room);
}

void *OpenLibrary(const char *name) {
    void *library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    // TRANSLATORS: %s is a library's file name.
    if (!library) BackendFailed(_("%s cannot be loaded"), name);
    return library;
}

void *FindCall(void *opened, const char *library, const char *call) {
    void *found = dlsym(opened, call);
    // TRANSLATORS: %s are a library's file name and the name of a call.
    if (!found) BackendFailed(_("%s has no %s"), library, call);
    return found;
}

void AnswerYes() {
    Yes = true;
}

void KeepStartupNotice() {
    const char *notice = std::getenv("DESKTOP_STARTUP_ID");
    if (!notice) return;
    if (std::strlen(notice) < sizeof StartupNotice) std::strcpy(StartupNotice, notice);
    unsetenv("DESKTOP_STARTUP_ID");
}

const char *KeptStartupNotice() {
    return StartupNotice[0] ? StartupNotice : nullptr;
}

const char *TakeStartupNotice() {
    static char taken[sizeof StartupNotice];
    if (!StartupNotice[0]) return nullptr;
    std::memcpy(taken, StartupNotice, sizeof taken);
    StartupNotice[0] = 0;
    return taken;
}

void SetBoxIcon(const char *path) {
    Icon = path;
}

const char *BoxIcon() {
    return Icon;
}

void PrepareBoxes() {
    ChooseBackends();
    for (size_t i = 0; i < Count; i++) {
        if (Backends[i].failed) continue;
        Current = &Backends[i];
        const bool ready = !Backends[i].backend->prepare || Backends[i].backend->prepare();
        Current = nullptr;
        if (ready) return;
    }
}

bool AnsweredYes() {
    return Yes;
}

bool EnvironmentIsUtf8() {
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *value = std::getenv(name);
        if (value && *value) return strcasestr(value, "utf-8") || strcasestr(value, "utf8");
    }
    return false;
}

void SetQuestionNote(const char *note) {
    QuestionNote = note;
}

bool BoxesGoToTerminal() {
    ChooseBackends();
    for (size_t i = 0; i < Count; i++)
        if (!Backends[i].failed) return Backends[i].backend == &TerminalBackend;
    return false;
}

bool SomeBoxUnseen() {
    return Unseen;
}

void ShowMessage(const char *text, const char *caption) {
    const Box box{caption, text, nullptr, false, "OK"};
    // A box that tells is answered by its close box as by OK: nothing follows from it.
    if (Show([&](const BoxBackend &backend) { return backend.show(box); }) == BackendUnavailable)
        SayUnseen(box, false);
}

bool ShowQuestion(const char *text, const char *caption, const char *okLabel) {
    const Box box{caption, text, QuestionNote, true, okLabel ? okLabel : "OK"};
    // Answered already: the terminal still shows the box, with its answer, for the record.
    if (Yes) {
        if (BoxesGoToTerminal()) ShowTerminalBox(box, TerminalAnsweredOk);
        return true;
    }
    const BackendResult result = Show([&](const BoxBackend &backend) { return backend.show(box); });
    if (result == BackendUnavailable) SayUnseen(box, box.asks);
    return result == BackendOk;
}

bool ShowRetry(const char *text, const char *caption) {
    Box box{caption, text, nullptr, true, _("Retry")};
    box.retries = true;
    if (Yes) {
        if (BoxesGoToTerminal())
            ShowTerminalBox(box, TerminalAnsweredCancel);
        else
            ShowMessage(text, caption);
        return false;
    }
    const BackendResult result = Show([&](const BoxBackend &backend) { return backend.show(box); });
    if (result == BackendUnavailable) SayUnseen(box, box.asks);
    return result == BackendOk;
}

bool ShowWaiting(const char *text, const char *caption, const Watch &watch) {
    if (watch.Done()) return true;
    const Box box{caption, text, nullptr, false, _("Cancel")};
    const BackendResult result = Show([&](const BoxBackend &backend) {
        return backend.wait ? backend.wait(box, watch) : BackendUnavailable;
    });
    if (result == BackendUnavailable) SayUnseen(box, true);
    return result == BackendOk;
}

long ShowChoice(const char *text, const char *caption, const ChoiceList &given,
                const char *okLabel) {
    const Box box{caption, text, nullptr, true, okLabel ? okLabel : "OK"};
    ChoiceList list = given;
    if (list.count > MaxChoiceRows) list.count = MaxChoiceRows;
    size_t chosen = 0;
    const BackendResult result = Show([&](const BoxBackend &backend) {
        return backend.choose ? backend.choose(box, list, &chosen) : BackendUnavailable;
    });
    if (result == BackendUnavailable) SayUnseen(box, box.asks);
    return result == BackendOk && chosen < list.count ? long(chosen) : -1;
}

BackendResult ShowFolderChooser(const char *text, const char *caption, const char *start,
                                char *folder, size_t room) {
    const Box box{caption, text, nullptr, true, "OK"};
    return Show([&](const BoxBackend &backend) {
        return backend.chooseFolder ? backend.chooseFolder(box, start, folder, room)
                                    : BackendUnavailable;
    });
}

// The platform's boxes, whose texts are in code page 932.

namespace {

char Text[2048];
char Caption[512];

bool Convert(const char *text, const char *caption) {
    return Cp932ToUtf8(text, std::strlen(text), Text, sizeof Text, false) &&
           Cp932ToUtf8(caption, std::strlen(caption), Caption, sizeof Caption, false);
}

} // namespace

void PlatformTell(const char *text, const char *caption) {
    if (Convert(text, caption)) ShowMessage(Text, Caption);
}

bool PlatformAsk(const char *text, const char *caption) {
    return Convert(text, caption) && ShowQuestion(Text, Caption);
}

namespace {

// The caption of the native program's own boxes: the update's, which is ASCII.
const char *const OwnCaption = AppCaption;

} // namespace

void PlatformTellDamaged() {
    // The native program's own words.
    ShowMessage(_("This copy of the update is damaged: what it carries is not what was packed "
                  "into it, so it has changed nothing.\n\nDownload the update again, then run "
                  "it."),
                OwnCaption);
}

bool PlatformAskToCloseGame(const char *holder) {
    const char *running =
        _("Olvan is running, so its files cannot be written.\n\nClose Olvan, then choose Retry.");
    if (!*holder) return ShowRetry(running, OwnCaption);
    char named[512], text[1024];
    // TRANSLATORS: %s is the name of the program that holds the game's executable.
    std::snprintf(named, sizeof named, _("The program that holds it: %s"), holder);
    TextWithBelow(running, named, text, sizeof text);
    return ShowRetry(text, OwnCaption);
}

bool PlatformWaitForOtherCopy(uint32_t processId, bool (*done)(void *context), void *context) {
    char text[512];
    if (processId)
        // TRANSLATORS: %u is the process ID of the other copy of the program.
        std::snprintf(text, sizeof text,
                      _("Another copy of the update (process %u) is writing the game's files.\n\n"
                        "This one goes on when that one is done."),
                      unsigned(processId));
    else
        std::snprintf(text, sizeof text, "%s",
                      _("Another copy of the update is writing the game's files.\n\nThis one goes "
                        "on when that one is done."));
    return ShowWaiting(text, OwnCaption, {done, context});
}

void PlatformTellWayBack(WayBackNews news, const char *path) {
    // The native program's own words; the path is its file's, or folder's, on this system.
    const char *format = nullptr;
    switch (news) {
    case FilePutBack:
        // TRANSLATORS: %s is the path of one of the game's files.
        format = _("The last update was interrupted while it wrote this file, which has been put "
                   "back as it was:\n\n%s");
        break;
    case FileTornForGood:
        // TRANSLATORS: %s is the path of one of the game's files.
        format = _("The last update was interrupted while it wrote this file, which is left "
                   "half-written and cannot be put back:\n\n%s\n\nRun the update again to write "
                   "it whole.");
        break;
    case StateFolderRefused:
        // TRANSLATORS: %s is the path of the folder where the update keeps its way backs.
        format = _("A file that the update writes over in place needs a copy of it kept meanwhile, "
                   "in a folder that is yours alone. This folder is not (it is another user's, "
                   "another user may write it, or it is a link), so the file is not written:"
                   "\n\n%s");
        break;
    }
    char text[PATH_MAX + 600];
    std::snprintf(text, sizeof text, format, path);
    ShowMessage(text, OwnCaption);
}
