// SDL 2's message box, loaded when a box is to be shown: the backend of last resort before the
// terminal. On X11 it draws with the X server's own fonts, Latin letters smaller than Japanese, and
// where the server has none that it can use it shows nothing and says so; it has no list and no
// folder chooser, so the player chooses a copy by answering a box for each in turn.
#include <dlfcn.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "boxes/backend.h"
#include "boxes/sdl_calls.h"
#include "shared/translation.h"

namespace {

constexpr int OkButton = 1, CancelButton = 2;

using namespace sdl2;

ShowMessageBoxCall ShowMessageBox;
GetErrorCall GetError;
bool Tried = false;

bool LoadSdl() {
    if (!Tried) {
        Tried = true;
        constexpr char Name[] = "libSDL2-2.0.so.0";
        void *library = OpenLibrary(Name);
        if (!library) return false;
        ShowMessageBox =
            reinterpret_cast<ShowMessageBoxCall>(FindCall(library, Name, "SDL_ShowMessageBox"));
        GetError = reinterpret_cast<GetErrorCall>(FindCall(library, Name, "SDL_GetError"));
        // SDL's X11 box takes its locale from the environment, and draws UTF-8 only in a locale
        // of UTF-8: without one (LANG unset, or C), it would draw the text up to its first
        // Japanese letter, and a Cancel button without a label.
        if (!EnvironmentIsUtf8()) setenv("LC_ALL", "C.UTF-8", 1);
    }
    return ShowMessageBox && GetError;
}

char Text[4096];

// The box, with below under its text, and its OK button and, where it asks, the second button
// labelled as given: Cancel, in the player's language, unless another word says what it does.
BackendResult ShowBox(const Box &box, const char *below, const char *okLabel,
                      const char *cancelLabel) {
    if (!LoadSdl()) return BackendUnavailable;
    TextWithBelow(box.text, below, Text, sizeof Text);
    const MessageBoxButtonData okOnly[] = {
        {ButtonReturnKeyDefault | ButtonEscapeKeyDefault, OkButton, okLabel},
    };
    const MessageBoxButtonData okCancel[] = {
        {ButtonReturnKeyDefault, OkButton, okLabel},
        {ButtonEscapeKeyDefault, CancelButton, cancelLabel},
    };
    const uint32_t icon = box.retries ? MessageBoxWarning : box.asks ? MessageBoxInformation : 0u;
    const MessageBoxData data = {
        icon, nullptr, box.caption, Text, box.asks ? 2 : 1, box.asks ? okCancel : okOnly, nullptr,
    };
    int button = -1;
    if (ShowMessageBox(&data, &button) < 0) {
        BackendFailed("%s", GetError());
        return BackendUnavailable;
    }
    // The close box chooses no button.
    return button == OkButton ? BackendOk : BackendCancel;
}

BackendResult Show(const Box &box) {
    return ShowBox(box, box.note, box.okLabel, _("Cancel"));
}

// SDL's box has no list: a box for each row in turn, its buttons saying what they do, until one
// is answered: Return updates that copy, Escape goes on to the next; the last one's second button
// is Cancel, past which nothing is chosen.
BackendResult Choose(const Box &box, const ChoiceList &list, size_t *chosen) {
    for (size_t i = 0; i < list.count; i++) {
        const bool last = i + 1 == list.count;
        const BackendResult result = ShowBox(box, list.rows[i].label, _("Update this copy"),
                                             last ? _("Cancel") : _("Next copy"));
        if (result != BackendCancel) {
            *chosen = i;
            return result;
        }
    }
    return BackendCancel;
}

// SDL's box cannot be ended from outside it: a box that waits is shown by a child of the program,
// which the program ends once the wait is over. The child says by its exit code whether it could
// show the box. It holds what the program holds (its lock among them), and so ends with it.
BackendResult Wait(const Box &box, const Watch &watch) {
    if (!LoadSdl()) return BackendUnavailable;
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) return BackendUnavailable;
    if (child == 0) {
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(2);
        _exit(ShowBox(box, nullptr, box.okLabel, nullptr) == BackendUnavailable ? 2 : 0);
    }
    for (;;) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return BackendCancel;
            BackendFailed("%s", _("SDL cannot show the box"));
            return BackendUnavailable;
        }
        if (watch.Done()) {
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return BackendOk;
        }
        const struct timespec moment = {0, WatchMilliseconds * 1000000L};
        nanosleep(&moment, nullptr);
    }
}

} // namespace

// Loading SDL sets the locale's variable, which is not done while the search reads the
// environment: it is loaded when its first box is shown.
const BoxBackend SdlBackend = {"sdl", Show, Choose, nullptr, nullptr, Wait};
