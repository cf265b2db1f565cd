// The module's second entry: a refusal at start, said in a dialog for a user
// who started the program from the desktop and sees no standard error.
#include <SDL.h>

#include <string>
#include <type_traits>

#include "host/desktop/window_entry.h"

namespace {

constexpr const char* kRefusalTitle = "Mosaiko did not start";

}  // namespace

// SDL shows the dialog without a window of its own and without SDL_Init:
// the desktop's dialog tool where there is one, else SDL's own X11 dialog.
extern "C" __attribute__((visibility("default"))) bool mosaiko_show_refusal(const std::string* message) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kRefusalTitle, message->c_str(), nullptr) == 0;
}

static_assert(std::is_same_v<decltype(&mosaiko_show_refusal), host::RefusalEntry>,
              "the entry has the type the program calls it by");
