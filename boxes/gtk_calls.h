// The calls of GTK 3 that the boxes make, declared as the library's ABI has them. GTK is loaded
// when the first box is shown, so that the program runs where it is not installed, and its headers
// are not needed to build the program; the unit tests hold these values against GTK's own headers.
#pragma once

#include <cstddef>

namespace gtk3 {

// A GtkWidget of any kind (a dialog, a view, a label), a GtkListStore, a GtkCellRenderer, a
// GtkTreeSelection: the boxes pass each only to GTK's own calls.
struct Object;
using gboolean = int;
using GType = size_t;

// A GtkTreeIter with the same layout: an int and three pointers. Choose keeps one on the stack,
// gtk_list_store_append and gtk_tree_selection_get_selected fill it, and it is handed back to
// gtk_list_store_set and gtk_tree_model_get. The size must match GTK's, or GTK writes past it.
struct TreeIter {
    // Only GTK writes and reads these fields; the boxes never touch them.
    int stamp;
    void *userData;
    void *userData2;
    void *userData3;
};

// A GtkRequisition: the size that a widget asks for.
struct Requisition {
    // gtk_widget_get_preferred_size fills these. ReadyGtk measures its hidden dialog only so that
    // GTK loads the theme and fonts early, and never reads the numbers.
    int width, height;
};

// A GdkRectangle: a monitor's work area, in the application's pixels (the screen's over its
// scale).
struct Rectangle {
    // The same four ints in the same order as a GdkRectangle, because gdk_monitor_get_workarea
    // writes into it. WorkArea starts from {0, 0, 1024, 768}. Where no monitor is found, Choose
    // sizes its window from that: the width is the smaller of 1024 - 48 and 880, so 880; the
    // height is the smaller of 768 - 48 and 420, so 420.
    int x, y, width, height;
};

// A flag of GtkDialogFlags, passed to each dialog that the boxes make, so that gtk_dialog_run
// holds the player in it until it answers.
constexpr int DialogModal = 1;               // GTK_DIALOG_MODAL
// ShowBox takes this icon where the box retries, ahead of asking.
constexpr int MessageWarning = 1;            // GTK_MESSAGE_WARNING
// The icon for a box that asks but does not retry; ReadyGtk also loads it early on its hidden
// dialog.
constexpr int MessageQuestion = 2;           // GTK_MESSAGE_QUESTION
// Used by ShowBox for a box that neither retries nor asks, and by Wait.
constexpr int MessageOther = 4;              // GTK_MESSAGE_OTHER: no icon
// The message dialogs start with no buttons; AddButtons, or Wait, adds each one, so the labels
// follow the box and the player's language.
constexpr int ButtonsNone = 0;               // GTK_BUTTONS_NONE
// gtk_dialog_run returns this for Escape or the close box. The boxes take every response other
// than ResponseOk as Cancel, so this value ends a box as BackendCancel without being compared.
constexpr int ResponseDeleteEvent = -4;      // GTK_RESPONSE_DELETE_EVENT: Escape, the close box
// The OK button's response. OnRowActivated and LookAgain send it too. Choose keeps running its
// dialog while this is returned and no row is selected.
constexpr int ResponseOk = -5;               // GTK_RESPONSE_OK
// In Wait, the one button, labelled box.okLabel, gives this. Wait therefore returns BackendOk only
// when LookAgain sent ResponseOk and set over.
constexpr int ResponseCancel = -6;           // GTK_RESPONSE_CANCEL
// ChooseFolder's chooser picks folders, not files; gtk_file_chooser_get_filename then gives the
// folder's path.
constexpr int FileChooserSelectFolder = 2;   // GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
// The list scrolls down only where its rows outgrow the window.
constexpr int PolicyAutomatic = 1;           // GTK_POLICY_AUTOMATIC
// Choose never scrolls sideways, so the cell renderers' ellipsizing has to make the columns fit.
constexpr int PolicyNever = 2;               // GTK_POLICY_NEVER
// Show centres each dialog on the screen.
constexpr int WindowPositionCenter = 1;      // GTK_WIN_POS_CENTER
// GLib's fundamental type numbers, shifted left by two bits as G_TYPE_MAKE_FUNDAMENTAL does: 6 <<
// 2 is 24. Choose's store holds the row's index in this type.
constexpr GType TypeInt = GType(6) << 2;     // G_TYPE_INT
// 16 << 2 is 64. These are the five string columns of Choose's store: the four visible columns and
// the tooltip.
constexpr GType TypeString = GType(16) << 2; // G_TYPE_STRING
// Used for the prefix column always, and for the folder column once a cell is wider than 24 Latin
// columns, so both ends of a path stay visible.
constexpr int EllipsizeMiddle = 2;           // PANGO_ELLIPSIZE_MIDDLE
// Used only for the launcher column, once a name passes 16 Latin columns.
constexpr int EllipsizeEnd = 3;              // PANGO_ELLIPSIZE_END
// g_unix_fd_add watches FrontRequests() for data to read. OnFrontRequest then runs from GTK's main
// loop while gtk_dialog_run waits.
constexpr unsigned IoIn = 1;                 // G_IO_IN
using RowActivated = void (*)(Object *view, void *path, void *column, void *dialog);
using FdReady = gboolean (*)(int fd, unsigned condition, void *data);
using SourceReady = gboolean (*)(void *data);

// Each call that the boxes make: its name, and its type.
#define OLVAN_GTK_CALLS(CALL)                                                                      \
    CALL(gtk_disable_setlocale, void (*)())                                                        \
    CALL(gtk_init_check, gboolean (*)(int *, char ***))                                            \
    CALL(gtk_message_dialog_new, Object *(*)(Object *, int, int, int, const char *, ...))          \
    CALL(gtk_message_dialog_format_secondary_text, void (*)(Object *, const char *, ...))          \
    CALL(gtk_dialog_new_with_buttons, Object *(*)(const char *, Object *, int, const char *, ...)) \
    CALL(gtk_file_chooser_dialog_new, Object *(*)(const char *, Object *, int, const char *, ...)) \
    CALL(gtk_dialog_add_button, Object *(*)(Object *, const char *, int))                          \
    CALL(gtk_dialog_set_default_response, void (*)(Object *, int))                                 \
    CALL(gtk_dialog_get_content_area, Object *(*)(Object *))                                       \
    CALL(gtk_dialog_response, void (*)(Object *, int))                                             \
    CALL(gtk_dialog_run, int (*)(Object *))                                                        \
    CALL(gtk_window_set_title, void (*)(Object *, const char *))                                   \
    CALL(gtk_window_set_position, void (*)(Object *, int))                                         \
    CALL(gtk_window_set_default_size, void (*)(Object *, int, int))                                \
    CALL(gtk_window_present, void (*)(Object *))                                                   \
    CALL(gtk_window_set_startup_id, void (*)(Object *, const char *))                              \
    CALL(gtk_window_set_skip_taskbar_hint, void (*)(Object *, gboolean))                           \
    CALL(gtk_window_set_skip_pager_hint, void (*)(Object *, gboolean))                             \
    CALL(gtk_window_set_default_icon_from_file, gboolean (*)(const char *, void **))               \
    CALL(gtk_window_set_default_icon_name, void (*)(const char *))                                 \
    CALL(gdk_display_get_default, Object *(*)())                                                   \
    CALL(gdk_display_get_primary_monitor, Object *(*)(Object *))                                   \
    CALL(gdk_display_get_monitor, Object *(*)(Object *, int))                                      \
    CALL(gdk_monitor_get_workarea, void (*)(Object *, Rectangle *))                                \
    CALL(gtk_widget_destroy, void (*)(Object *))                                                   \
    CALL(gtk_widget_show_all, void (*)(Object *))                                                  \
    CALL(gtk_widget_grab_focus, void (*)(Object *))                                                \
    CALL(gtk_widget_get_preferred_size, void (*)(Object *, Requisition *, Requisition *))          \
    CALL(gtk_widget_set_vexpand, void (*)(Object *, gboolean))                                     \
    CALL(gtk_container_add, void (*)(Object *, Object *))                                          \
    CALL(gtk_container_set_border_width, void (*)(Object *, unsigned))                             \
    CALL(gtk_box_set_spacing, void (*)(Object *, int))                                             \
    CALL(gtk_label_new, Object *(*)(const char *))                                                 \
    CALL(gtk_label_set_xalign, void (*)(Object *, float))                                          \
    CALL(gtk_scrolled_window_new, Object *(*)(Object *, Object *))                                 \
    CALL(gtk_scrolled_window_set_policy, void (*)(Object *, int, int))                             \
    CALL(gtk_list_store_new, Object *(*)(int, ...))                                                \
    CALL(gtk_list_store_append, void (*)(Object *, TreeIter *))                                    \
    CALL(gtk_list_store_set, void (*)(Object *, TreeIter *, ...))                                  \
    CALL(gtk_tree_view_new_with_model, Object *(*)(Object *))                                      \
    CALL(gtk_cell_renderer_text_new, Object *(*)())                                                \
    CALL(gtk_tree_view_insert_column_with_attributes,                                              \
         int (*)(Object *, int, const char *, Object *, ...))                                      \
    CALL(gtk_tree_view_get_selection, Object *(*)(Object *))                                       \
    CALL(gtk_tree_view_get_column, Object *(*)(Object *, int))                                     \
    CALL(gtk_tree_view_column_set_expand, void (*)(Object *, gboolean))                            \
    CALL(gtk_tree_view_column_set_resizable, void (*)(Object *, gboolean))                         \
    CALL(gtk_tree_view_set_tooltip_column, void (*)(Object *, int))                                \
    CALL(gtk_tree_selection_get_selected, gboolean (*)(Object *, Object **, TreeIter *))           \
    CALL(gtk_tree_model_get, void (*)(Object *, TreeIter *, ...))                                  \
    CALL(gtk_tree_path_new_first, void *(*)())                                                     \
    CALL(gtk_tree_path_free, void (*)(void *))                                                     \
    CALL(gtk_tree_view_set_cursor, void (*)(Object *, void *, Object *, gboolean))                 \
    CALL(gtk_file_chooser_set_current_folder, gboolean (*)(Object *, const char *))                \
    CALL(gtk_file_chooser_get_filename, char *(*)(Object *))                                       \
    CALL(gtk_events_pending, gboolean (*)())                                                       \
    CALL(gtk_main_iteration, gboolean (*)())                                                       \
    CALL(g_signal_connect_data,                                                                    \
         unsigned long (*)(Object *, const char *, RowActivated, Object *, void *, int))           \
    CALL(g_object_unref, void (*)(Object *))                                                       \
    CALL(g_object_set, void (*)(Object *, const char *, ...))                                      \
    CALL(g_unix_fd_add, unsigned (*)(int, unsigned, FdReady, void *))                              \
    CALL(g_timeout_add, unsigned (*)(unsigned, SourceReady, void *))                               \
    CALL(g_source_remove, gboolean (*)(unsigned))                                                  \
    CALL(g_set_prgname, void (*)(const char *))                                                    \
    CALL(g_free, void (*)(void *))

} // namespace gtk3
