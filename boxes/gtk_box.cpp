// GTK 3's dialogs, the first backend wherever a display can be had: GTK draws through fontconfig
// and Pango, Japanese and Latin alike and in any locale, on X11 and on Wayland, and its dialogs
// answer the keyboard (Return, Escape, the arrows in a list). libgtk-3.so.0 is loaded when the
// first box is shown, so that the program runs where it is not installed; the next backend is tried
// then.
#include <dlfcn.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "boxes/backend.h"
#include "boxes/dialog_program.h"
#include "boxes/gtk_calls.h"
#include "boxes/one_copy.h"
#include "shared/characters.h"
#include "shared/translation.h"

namespace {

using namespace gtk3;

template <typename T> using Type = T;

struct Calls {
#define OLVAN_GTK_POINTER(name, type) Type<type> name;
    OLVAN_GTK_CALLS(OLVAN_GTK_POINTER)
#undef OLVAN_GTK_POINTER
};
Calls Gtk;
bool Tried = false, Loaded = false;

bool LoadGtk() {
    if (Tried) return Loaded;
    Tried = true;
    void *library = OpenLibrary("libgtk-3.so.0");
    if (!library) return false;
#define OLVAN_GTK_LOAD(name, type)                                                                 \
    Gtk.name = reinterpret_cast<Type<type>>(FindCall(library, "libgtk-3.so.0", #name));            \
    if (!Gtk.name) return false;
    OLVAN_GTK_CALLS(OLVAN_GTK_LOAD)
#undef OLVAN_GTK_LOAD
    // The program's name, which the desktop matches with its entry, and its locale, taken already.
    Gtk.g_set_prgname("olvan-update");
    Gtk.gtk_disable_setlocale();
    if (!Gtk.gtk_init_check(nullptr, nullptr)) {
        BackendFailed("%s", _("GTK cannot open the display"));
        return false;
    }
    // The program's icon on every window: from the file beside the program, else by its name in
    // the icon theme, where the package puts it.
    if (!BoxIcon() || !Gtk.gtk_window_set_default_icon_from_file(BoxIcon(), nullptr))
        Gtk.gtk_window_set_default_icon_name("olvan-update");
    Loaded = true;
    return true;
}

// Loads GTK, and has it do now what its first dialog would make it do before that dialog comes:
// read the theme, find the fonts of Japanese and Latin text, and load the question's icon, on a
// dialog that is measured and never shown. The search runs meanwhile.
bool ReadyGtk() {
    if (!LoadGtk()) return false;
    Object *dialog = Gtk.gtk_message_dialog_new(nullptr, DialogModal, MessageQuestion, ButtonsNone,
                                                "%s", "Ｏｌｖａｎ 1.04 更新");
    Gtk.gtk_message_dialog_format_secondary_text(dialog, "%s", "Wine ~/.wine (C:\\Olvan)");
    Gtk.gtk_dialog_add_button(dialog, "OK", ResponseOk);
    Requisition natural;
    Gtk.gtk_widget_get_preferred_size(dialog, nullptr, &natural);
    Gtk.gtk_widget_destroy(dialog);
    return true;
}

// The dialog on the screen now, which another copy of the program may ask for.
Object *Shown = nullptr;

// Brings the dialog to the front, with the time that the startup notice of the copy that asked
// carries, where it has one: the desktop then knows that the player asked for it just now.
bool BringToFront(const char *notice) {
    if (!Shown) return false;
    if (notice) Gtk.gtk_window_set_startup_id(Shown, notice);
    Gtk.gtk_window_present(Shown);
    return true;
}

gboolean OnFrontRequest(int, unsigned, void *) {
    AnswerFrontRequest(BringToFront);
    return true;
}

// Makes the dialog a window of its own to the desktop: in the taskbar and the window switcher, as
// GTK leaves a dialog out of them, with the program's icon and the box's caption as its title, in
// the middle of the screen; and the one that another copy of the program brings to the front.
void Show(Object *dialog, const char *caption) {
    Gtk.gtk_window_set_title(dialog, caption);
    Gtk.gtk_window_set_position(dialog, WindowPositionCenter);
    Gtk.gtk_window_set_skip_taskbar_hint(dialog, 0);
    Gtk.gtk_window_set_skip_pager_hint(dialog, 0);
    if (const char *notice = TakeStartupNotice()) Gtk.gtk_window_set_startup_id(dialog, notice);
    static bool watching = false;
    if (!watching && FrontRequests() >= 0)
        watching = Gtk.g_unix_fd_add(FrontRequests(), IoIn, OnFrontRequest, nullptr) != 0;
    Shown = dialog;
}

// Takes the dialog off the screen before the next one comes.
void Close(Object *dialog) {
    Shown = nullptr;
    Gtk.gtk_widget_destroy(dialog);
    while (Gtk.gtk_events_pending()) Gtk.gtk_main_iteration();
}

// OK, labelled as the box says, and Cancel, in the player's language, where it asks.
void AddButtons(Object *dialog, const Box &box) {
    if (box.asks) Gtk.gtk_dialog_add_button(dialog, _("Cancel"), ResponseCancel);
    Gtk.gtk_dialog_add_button(dialog, box.okLabel, ResponseOk);
    Gtk.gtk_dialog_set_default_response(dialog, ResponseOk);
}

BackendResult ShowBox(const Box &box) {
    if (!LoadGtk()) return BackendUnavailable;
    const int icon = box.retries ? MessageWarning : box.asks ? MessageQuestion : MessageOther;
    Object *dialog =
        Gtk.gtk_message_dialog_new(nullptr, DialogModal, icon, ButtonsNone, "%s", box.text);
    if (box.note) Gtk.gtk_message_dialog_format_secondary_text(dialog, "%s", box.note);
    Show(dialog, box.caption);
    AddButtons(dialog, box);
    const int response = Gtk.gtk_dialog_run(dialog);
    Close(dialog);
    return response == ResponseOk ? BackendOk : BackendCancel;
}

// Return on a row, or a double click, chooses it.
void OnRowActivated(Object *, void *, void *, void *dialog) {
    Gtk.gtk_dialog_response(static_cast<Object *>(dialog), ResponseOk);
}

// The work area of the screen, in the application's pixels: its size over its scale.
Rectangle WorkArea() {
    Rectangle area = {0, 0, 1024, 768};
    Object *display = Gtk.gdk_display_get_default();
    Object *monitor = display ? Gtk.gdk_display_get_primary_monitor(display) : nullptr;
    if (!monitor && display) monitor = Gtk.gdk_display_get_monitor(display, 0);
    if (monitor) Gtk.gdk_monitor_get_workarea(monitor, &area);
    return area;
}

// The width of text in the columns of a Latin letter: a character of three bytes or more in UTF-8
// (kana, kanji, hangul) is drawn about twice as wide.
size_t ColumnsOf(const char *text) {
    size_t columns = 0;
    for (const char *p = text; *p;) {
        const char *next = NextCharacter(p, InUtf8);
        columns += next - p >= 3 ? 2 : 1;
        p = next;
    }
    return columns;
}

// Has the renderer of a column show its cells whole where the widest takes up to whole columns,
// else shortened (ellipsize) to a width from least to most characters: a short name or folder is
// seen whole, and a long one leaves room for the others on any screen.
void ShortenCells(Object *renderer, const ChoiceList &list, size_t column, int ellipsize,
                  size_t whole, int least, int most) {
    for (size_t i = 0; i < list.count; i++) {
        if (ColumnsOf(list.rows[i].columns[column]) > whole) {
            Gtk.g_object_set(renderer, "ellipsize", ellipsize, "width-chars", least,
                             "max-width-chars", most, nullptr);
            return;
        }
    }
}

// A label over a list with a column for each heading, the first row under the cursor, so that the
// arrows move through the rows at once and Return takes the one under the cursor. The list fits
// the screen at any scale: its paths are shortened in the middle, and whole in a row's tooltip.
BackendResult Choose(const Box &box, const ChoiceList &list, size_t *chosen) {
    if (!LoadGtk()) return BackendUnavailable;
    Object *dialog = Gtk.gtk_dialog_new_with_buttons(box.caption, nullptr, DialogModal, nullptr);
    AddButtons(dialog, box);
    Show(dialog, box.caption);
    const Rectangle screen = WorkArea();
    const int width = screen.width - 48 < 880 ? screen.width - 48 : 880;
    const int height = screen.height - 48 < 420 ? screen.height - 48 : 420;
    Gtk.gtk_window_set_default_size(dialog, width, height);
    Gtk.gtk_container_set_border_width(dialog, 8);
    Object *content = Gtk.gtk_dialog_get_content_area(dialog);
    Gtk.gtk_box_set_spacing(content, 8);
    Object *label = Gtk.gtk_label_new(box.text);
    Gtk.gtk_label_set_xalign(label, 0);
    Gtk.gtk_container_add(content, label);

    // The row's index, a string for each column, and the row's tooltip (markup).
    Object *store = Gtk.gtk_list_store_new(int(ChoiceColumns + 2), TypeInt, TypeString, TypeString,
                                           TypeString, TypeString, TypeString);
    static_assert(ChoiceColumns == 4, "a string for each column, after the row's index");
    constexpr int TooltipColumn = int(ChoiceColumns + 1);
    for (size_t i = 0; i < list.count; i++) {
        TreeIter row;
        char tooltip[4096];
        if (!EscapeMarkup(list.rows[i].tooltip, tooltip, sizeof tooltip)) tooltip[0] = 0;
        Gtk.gtk_list_store_append(store, &row);
        Gtk.gtk_list_store_set(store, &row, 0, int(i), 1, list.rows[i].columns[0], 2,
                               list.rows[i].columns[1], 3, list.rows[i].columns[2], 4,
                               list.rows[i].columns[3], TooltipColumn, tooltip, -1);
    }
    Object *view = Gtk.gtk_tree_view_new_with_model(store);
    Gtk.g_object_unref(store);
    for (size_t column = 0; column < ChoiceColumns; column++) {
        Object *renderer = Gtk.gtk_cell_renderer_text_new();
        // The launcher keeps its width; a long name is cut at its end, and the paths are
        // shortened in the middle, the prefix taking what the others leave.
        const bool prefix = column == 2;
        if (column == 1)
            ShortenCells(renderer, list, column, EllipsizeEnd, 16, 16, 24);
        else if (prefix)
            Gtk.g_object_set(renderer, "ellipsize", EllipsizeMiddle, "width-chars", 20, nullptr);
        else if (column == 3)
            ShortenCells(renderer, list, column, EllipsizeMiddle, 24, 12, 32);
        Gtk.gtk_tree_view_insert_column_with_attributes(view, -1, list.headings[column], renderer,
                                                        "text", int(column + 1), nullptr);
        Object *added = Gtk.gtk_tree_view_get_column(view, int(column));
        Gtk.gtk_tree_view_column_set_resizable(added, 1);
        Gtk.gtk_tree_view_column_set_expand(added, prefix);
    }
    Gtk.gtk_tree_view_set_tooltip_column(view, TooltipColumn);
    Gtk.g_signal_connect_data(view, "row-activated", OnRowActivated, dialog, nullptr, 0);
    Object *scrolled = Gtk.gtk_scrolled_window_new(nullptr, nullptr);
    // Never scrolled sideways: the columns fit the window, which fits the screen.
    Gtk.gtk_scrolled_window_set_policy(scrolled, PolicyNever, PolicyAutomatic);
    Gtk.gtk_widget_set_vexpand(scrolled, 1);
    Gtk.gtk_container_add(scrolled, view);
    Gtk.gtk_container_add(content, scrolled);
    Gtk.gtk_widget_show_all(dialog);
    // Where no window manager gives a new window the keyboard, the dialog takes it.
    Gtk.gtk_window_present(dialog);
    if (void *first = Gtk.gtk_tree_path_new_first()) {
        Gtk.gtk_tree_view_set_cursor(view, first, nullptr, 0);
        Gtk.gtk_tree_path_free(first);
    }
    Gtk.gtk_widget_grab_focus(view);

    // OK with no row chosen (the player took the cursor's row away) waits for one: it ends
    // nothing unsaid.
    TreeIter row;
    Object *model = nullptr;
    int index = -1;
    while (Gtk.gtk_dialog_run(dialog) == ResponseOk) {
        if (Gtk.gtk_tree_selection_get_selected(Gtk.gtk_tree_view_get_selection(view), &model,
                                                &row)) {
            Gtk.gtk_tree_model_get(model, &row, 0, &index, -1);
            break;
        }
    }
    Close(dialog);
    if (index < 0 || size_t(index) >= list.count) return BackendCancel;
    *chosen = size_t(index);
    return BackendOk;
}

BackendResult ChooseFolder(const Box &box, const char *start, char *folder, size_t room) {
    if (!LoadGtk()) return BackendUnavailable;
    Object *dialog =
        Gtk.gtk_file_chooser_dialog_new(box.text, nullptr, FileChooserSelectFolder, nullptr);
    AddButtons(dialog, box);
    Show(dialog, box.text);
    if (start) Gtk.gtk_file_chooser_set_current_folder(dialog, start);
    const int response = Gtk.gtk_dialog_run(dialog);
    char *chosen = response == ResponseOk ? Gtk.gtk_file_chooser_get_filename(dialog) : nullptr;
    Close(dialog);
    const bool fits = chosen && std::snprintf(folder, room, "%s", chosen) < int(room);
    Gtk.g_free(chosen);
    return fits ? BackendOk : BackendCancel;
}

// A dialog that waits: its text, and Cancel, until its watch says that the wait is over.
struct Waiting {
    Object *dialog;
    const Watch *watch;
    bool over;
};

gboolean LookAgain(void *data) {
    Waiting *waiting = static_cast<Waiting *>(data);
    if (!waiting->watch->Done()) return true;
    waiting->over = true;
    Gtk.gtk_dialog_response(waiting->dialog, ResponseOk);
    return false;
}

BackendResult Wait(const Box &box, const Watch &watch) {
    if (!LoadGtk()) return BackendUnavailable;
    Object *dialog =
        Gtk.gtk_message_dialog_new(nullptr, DialogModal, MessageOther, ButtonsNone, "%s", box.text);
    Show(dialog, box.caption);
    Gtk.gtk_dialog_add_button(dialog, box.okLabel, ResponseCancel);
    Waiting waiting = {dialog, &watch, false};
    const unsigned source = Gtk.g_timeout_add(WatchMilliseconds, LookAgain, &waiting);
    const int response = Gtk.gtk_dialog_run(dialog);
    // The look that ended the wait ended its source too.
    if (!waiting.over) Gtk.g_source_remove(source);
    Close(dialog);
    return response == ResponseOk && waiting.over ? BackendOk : BackendCancel;
}

} // namespace

const BoxBackend GtkBackend = {"gtk", ShowBox, Choose, ChooseFolder, ReadyGtk, Wait};
