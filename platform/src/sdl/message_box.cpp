#include "platform/src/backend.h"

#include <SDL.h>

namespace {

struct IconRule {
    BackendIcon icon;
    Uint32 sdlFlags;
};

const IconRule ICON_RULES[] = {
    {BACKEND_ICON_NONE, 0},
    {BACKEND_ICON_ERROR, SDL_MESSAGEBOX_ERROR},
    {BACKEND_ICON_WARNING, SDL_MESSAGEBOX_WARNING},
    {BACKEND_ICON_INFORMATION, SDL_MESSAGEBOX_INFORMATION},
};

Uint32 SdlIconFlags(BackendIcon icon)
{
    for (const IconRule &rule : ICON_RULES) {
        if (rule.icon == icon)
            return rule.sdlFlags;
    }
    return 0;
}

}  // namespace

int BackendShowMessageBox(const char *caption, const char *text, BackendIcon icon)
{
    // Only on a real display: without one SDL's fallbacks (zenity) would only add their complaints
    // to the stand-in's line. On Wayland SDL has no dialog of its own and needs zenity.
    return BackendStart() && SDL_ShowSimpleMessageBox(SdlIconFlags(icon), caption, text, NULL) == 0;
}
