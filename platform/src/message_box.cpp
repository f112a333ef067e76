#include "platform/src/backend.h"

#include <stdio.h>

namespace {

struct IconRule {
    UINT icon;
    BackendIcon nativeIcon;
};

const IconRule ICON_RULES[] = {
    {MB_ICONHAND, BACKEND_ICON_ERROR},
    {MB_ICONQUESTION, BACKEND_ICON_INFORMATION},
    {MB_ICONEXCLAMATION, BACKEND_ICON_WARNING},
    {MB_ICONASTERISK, BACKEND_ICON_INFORMATION},
};

BackendIcon NativeIcon(UINT type)
{
    for (const IconRule &rule : ICON_RULES) {
        if (rule.icon == (type & MB_ICONMASK))
            return rule.nativeIcon;
    }
    return BACKEND_ICON_NONE;
}

}  // namespace

int WINAPI MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    const char *text = lpText ? lpText : "";
    // Win32's caption when none is given.
    const char *caption = lpCaption ? lpCaption : "Error";
    // The line stands on its own where no box can be shown.
    fprintf(stderr, "%s: %s\n", caption, text);
    fflush(stderr);
    // Win32 answers 0 when it cannot make the box; the line above is then the only report.
    return BackendShowMessageBox(caption, text, NativeIcon(uType)) ? IDOK : 0;
}
