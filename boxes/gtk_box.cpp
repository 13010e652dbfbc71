// GTK 3's dialogs, the first way wherever a display can be had: GTK draws through fontconfig and
// Pango, Japanese and Latin alike and in any locale, on X11 and on Wayland, and its dialogs answer
// the keyboard (Return, Escape, the arrows in a list). libgtk-3.so.0 is loaded when the first box
// is shown, so that the program runs where it is not installed; the next way is tried then.
#include <dlfcn.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "boxes/gtk_calls.h"
#include "boxes/way.h"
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
    void *library = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        WayFailed("%s", _("libgtk-3.so.0 cannot be loaded"));
        return false;
    }
#define OLVAN_GTK_LOAD(name, type)                                                                 \
    Gtk.name = reinterpret_cast<Type<type>>(dlsym(library, #name));                                \
    if (!Gtk.name) {                                                                               \
        WayFailed(_("libgtk-3.so.0 has no %s"), #name);                                            \
        return false;                                                                              \
    }
    OLVAN_GTK_CALLS(OLVAN_GTK_LOAD)
#undef OLVAN_GTK_LOAD
    if (!Gtk.gtk_init_check(nullptr, nullptr)) {
        WayFailed("%s", _("GTK cannot open the display"));
        return false;
    }
    Loaded = true;
    return true;
}

// Takes the dialog off the screen before the next one comes.
void Close(Object *dialog) {
    Gtk.gtk_widget_destroy(dialog);
    while (Gtk.gtk_events_pending()) Gtk.gtk_main_iteration();
}

// OK, labelled as the box says, and Cancel, in the player's language, where it asks.
void AddButtons(Object *dialog, const Box &box) {
    if (box.asks) Gtk.gtk_dialog_add_button(dialog, _("Cancel"), ResponseCancel);
    Gtk.gtk_dialog_add_button(dialog, box.okLabel, ResponseOk);
    Gtk.gtk_dialog_set_default_response(dialog, ResponseOk);
}

WayResult Show(const Box &box) {
    if (!LoadGtk()) return WayUnavailable;
    Object *dialog =
        Gtk.gtk_message_dialog_new(nullptr, DialogModal, box.asks ? MessageQuestion : MessageOther,
                                   ButtonsNone, "%s", box.text);
    if (box.note) Gtk.gtk_message_dialog_format_secondary_text(dialog, "%s", box.note);
    Gtk.gtk_window_set_title(dialog, box.caption);
    Gtk.gtk_window_set_position(dialog, WindowPositionCenter);
    AddButtons(dialog, box);
    const int response = Gtk.gtk_dialog_run(dialog);
    Close(dialog);
    return response == ResponseOk ? WayOk : WayCancel;
}

// Return on a row, or a double click, chooses it.
void OnRowActivated(Object *, void *, void *, void *dialog) {
    Gtk.gtk_dialog_response(static_cast<Object *>(dialog), ResponseOk);
}

// A label over a list with a column for each heading, the first row under the cursor, so that the
// arrows move through the rows at once and Return takes the one under the cursor.
WayResult Choose(const Box &box, const ChoiceList &list, size_t *chosen) {
    if (!LoadGtk()) return WayUnavailable;
    Object *dialog = Gtk.gtk_dialog_new_with_buttons(box.caption, nullptr, DialogModal, nullptr);
    AddButtons(dialog, box);
    Gtk.gtk_window_set_position(dialog, WindowPositionCenter);
    Gtk.gtk_window_set_default_size(dialog, 760, 360);
    Gtk.gtk_container_set_border_width(dialog, 8);
    Object *area = Gtk.gtk_dialog_get_content_area(dialog);
    Gtk.gtk_box_set_spacing(area, 8);
    Object *label = Gtk.gtk_label_new(box.text);
    Gtk.gtk_label_set_xalign(label, 0);
    Gtk.gtk_container_add(area, label);

    Object *store = Gtk.gtk_list_store_new(int(ChoiceColumns + 1), TypeInt, TypeString, TypeString,
                                           TypeString, TypeString);
    static_assert(ChoiceColumns == 4, "a string for each column, after the row's index");
    for (size_t i = 0; i < list.count; i++) {
        TreeIter row;
        Gtk.gtk_list_store_append(store, &row);
        Gtk.gtk_list_store_set(store, &row, 0, int(i), 1, list.rows[i].columns[0], 2,
                               list.rows[i].columns[1], 3, list.rows[i].columns[2], 4,
                               list.rows[i].columns[3], -1);
    }
    Object *view = Gtk.gtk_tree_view_new_with_model(store);
    Gtk.g_object_unref(store);
    for (size_t column = 0; column < ChoiceColumns; column++)
        Gtk.gtk_tree_view_insert_column_with_attributes(view, -1, list.headings[column],
                                                        Gtk.gtk_cell_renderer_text_new(), "text",
                                                        int(column + 1), nullptr);
    Gtk.g_signal_connect_data(view, "row-activated", OnRowActivated, dialog, nullptr, 0);
    Object *scrolled = Gtk.gtk_scrolled_window_new(nullptr, nullptr);
    Gtk.gtk_scrolled_window_set_policy(scrolled, PolicyAutomatic, PolicyAutomatic);
    Gtk.gtk_widget_set_vexpand(scrolled, 1);
    Gtk.gtk_container_add(scrolled, view);
    Gtk.gtk_container_add(area, scrolled);
    Gtk.gtk_widget_show_all(dialog);
    // Where no window manager gives a new window the keyboard, the dialog takes it.
    Gtk.gtk_window_present(dialog);
    if (void *first = Gtk.gtk_tree_path_new_first()) {
        Gtk.gtk_tree_view_set_cursor(view, first, nullptr, 0);
        Gtk.gtk_tree_path_free(first);
    }
    Gtk.gtk_widget_grab_focus(view);

    const int response = Gtk.gtk_dialog_run(dialog);
    TreeIter row;
    Object *model = nullptr;
    int index = -1;
    if (response == ResponseOk &&
        Gtk.gtk_tree_selection_get_selected(Gtk.gtk_tree_view_get_selection(view), &model, &row))
        Gtk.gtk_tree_model_get(model, &row, 0, &index, -1);
    Close(dialog);
    if (index < 0 || size_t(index) >= list.count) return WayCancel;
    *chosen = size_t(index);
    return WayOk;
}

WayResult ChooseFolder(const Box &box, const char *start, char *folder, size_t room) {
    if (!LoadGtk()) return WayUnavailable;
    Object *dialog =
        Gtk.gtk_file_chooser_dialog_new(box.text, nullptr, FileChooserSelectFolder, nullptr);
    AddButtons(dialog, box);
    Gtk.gtk_window_set_position(dialog, WindowPositionCenter);
    if (start) Gtk.gtk_file_chooser_set_current_folder(dialog, start);
    const int response = Gtk.gtk_dialog_run(dialog);
    char *chosen = response == ResponseOk ? Gtk.gtk_file_chooser_get_filename(dialog) : nullptr;
    Close(dialog);
    const bool fits = chosen && std::snprintf(folder, room, "%s", chosen) < int(room);
    Gtk.g_free(chosen);
    return fits ? WayOk : WayCancel;
}

} // namespace

const BoxWay GtkWay = {"gtk", Show, Choose, ChooseFolder};
