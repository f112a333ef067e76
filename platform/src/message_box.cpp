#include "platform/src/test_hook.h"
#include "platform/src/video.h"

#include <SDL.h>

#include <stdio.h>

namespace {

struct IconRule {
    UINT icon;
    Uint32 sdlFlags;
};

const IconRule ICON_RULES[] = {
    {MB_ICONHAND, SDL_MESSAGEBOX_ERROR},
    {MB_ICONQUESTION, SDL_MESSAGEBOX_INFORMATION},
    {MB_ICONEXCLAMATION, SDL_MESSAGEBOX_WARNING},
    {MB_ICONASTERISK, SDL_MESSAGEBOX_INFORMATION},
};

Uint32 SdlIconFlags(UINT type)
{
    for (const IconRule &rule : ICON_RULES) {
        if (rule.icon == (type & MB_ICONMASK))
            return rule.sdlFlags;
    }
    return 0;
}

}  // namespace

int WINAPI MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    const char *text = lpText ? lpText : "";
    // Win32's caption when none is given.
    const char *caption = lpCaption ? lpCaption : "Error";
    // The line stands on its own where no dialog can be shown; without a display SDL's own
    // fallbacks (zenity) would only add their complaints to it.
    fprintf(stderr, "%s: %s\n", caption, text);
    fflush(stderr);
    if (MessageBoxRecorded(text, caption, uType))
        return IDOK;
    // Win32 answers 0 when it cannot make the box; the line above is then the only report. On
    // Wayland SDL has no dialog of its own and needs zenity.
    if (!StartVideo() || SDL_ShowSimpleMessageBox(SdlIconFlags(uType), caption, text, NULL) != 0)
        return 0;
    return IDOK;
}
