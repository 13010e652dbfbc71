// The calls and values of GTK 3 and SDL 2 that the boxes declare for themselves (boxes/gtk_calls.h,
// boxes/sdl_calls.h), as they load both when a box is shown, held against the libraries' own
// headers and files: a value or a layout that differed would pass every build and answer OK for
// Cancel, or write past a row.
#include <SDL_messagebox.h>
#include <dlfcn.h>
#include <gdk/gdk.h>
#include <glib-object.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <pango/pango-layout.h>
#include <sanitizer/lsan_interface.h>
#include <stddef.h>

#include <initializer_list>
#include <memory>
#include <type_traits>

#include "gtest/gtest.h"

#include "boxes/gtk_calls.h"
#include "boxes/sdl_calls.h"

namespace {

static_assert(gtk3::DialogModal == GTK_DIALOG_MODAL);
static_assert(gtk3::MessageQuestion == GTK_MESSAGE_QUESTION);
static_assert(gtk3::MessageWarning == GTK_MESSAGE_WARNING);
static_assert(gtk3::MessageOther == GTK_MESSAGE_OTHER);
static_assert(gtk3::ButtonsNone == GTK_BUTTONS_NONE);
static_assert(gtk3::ResponseDeleteEvent == GTK_RESPONSE_DELETE_EVENT);
static_assert(gtk3::ResponseOk == GTK_RESPONSE_OK);
static_assert(gtk3::ResponseCancel == GTK_RESPONSE_CANCEL);
static_assert(gtk3::FileChooserSelectFolder == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
static_assert(gtk3::PolicyAutomatic == GTK_POLICY_AUTOMATIC);
static_assert(gtk3::PolicyNever == GTK_POLICY_NEVER);
static_assert(gtk3::WindowPositionCenter == GTK_WIN_POS_CENTER);
static_assert(gtk3::EllipsizeMiddle == PANGO_ELLIPSIZE_MIDDLE);
static_assert(gtk3::EllipsizeEnd == PANGO_ELLIPSIZE_END);
static_assert(gtk3::IoIn == G_IO_IN);
static_assert(sizeof(gtk3::Requisition) == sizeof(GtkRequisition));
static_assert(offsetof(gtk3::Requisition, height) == offsetof(GtkRequisition, height));
static_assert(sizeof(gtk3::Rectangle) == sizeof(GdkRectangle));
static_assert(offsetof(gtk3::Rectangle, width) == offsetof(GdkRectangle, width));
static_assert(sizeof(gtk3::GType) == sizeof(GType));
static_assert(sizeof(gtk3::gboolean) == sizeof(gboolean));
static_assert(sizeof(gtk3::TreeIter) == sizeof(GtkTreeIter));
static_assert(offsetof(gtk3::TreeIter, userData3) == offsetof(GtkTreeIter, user_data3));

static_assert(sdl2::MessageBoxInformation == SDL_MESSAGEBOX_INFORMATION);
static_assert(sdl2::MessageBoxWarning == SDL_MESSAGEBOX_WARNING);
static_assert(sdl2::ButtonReturnKeyDefault == SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
static_assert(sdl2::ButtonEscapeKeyDefault == SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
static_assert(sizeof(sdl2::MessageBoxButtonData) == sizeof(SDL_MessageBoxButtonData));
static_assert(offsetof(sdl2::MessageBoxButtonData, text) ==
              offsetof(SDL_MessageBoxButtonData, text));
static_assert(sizeof(sdl2::MessageBoxData) == sizeof(SDL_MessageBoxData));
static_assert(offsetof(sdl2::MessageBoxData, buttonCount) ==
              offsetof(SDL_MessageBoxData, numbuttons));
static_assert(offsetof(sdl2::MessageBoxData, buttons) == offsetof(SDL_MessageBoxData, buttons));
static_assert(offsetof(sdl2::MessageBoxData, colorScheme) ==
              offsetof(SDL_MessageBoxData, colorScheme));
static_assert(
    std::is_same_v<sdl2::ShowMessageBoxCall, int (*)(const sdl2::MessageBoxData *, int *)> &&
    std::is_same_v<decltype(&SDL_ShowMessageBox), int (*)(const SDL_MessageBoxData *, int *)>);

TEST(GtkCalls, TheFundamentalTypesAreGLibs) {
    // G_TYPE_INT and G_TYPE_STRING are macros of a call in some versions: checked when run.
    EXPECT_EQ(gtk3::TypeInt, G_TYPE_INT);
    EXPECT_EQ(gtk3::TypeString, G_TYPE_STRING);
}

TEST(GtkCalls, EachIsInTheLibrary) {
    // What GTK's libraries allocate as they are loaded stays theirs.
    __lsan_disable();
    void *library = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
    __lsan_enable();
    ASSERT_NE(library, nullptr) << dlerror();
#define OLVAN_GTK_FIND(name, type) EXPECT_NE(dlsym(library, #name), nullptr) << #name;
    OLVAN_GTK_CALLS(OLVAN_GTK_FIND)
#undef OLVAN_GTK_FIND
    dlclose(library);
}

TEST(SdlCalls, EachIsInTheLibrary) {
    __lsan_disable();
    void *library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    __lsan_enable();
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char *name : {"SDL_ShowMessageBox", "SDL_GetError"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    dlclose(library);
}

} // namespace
