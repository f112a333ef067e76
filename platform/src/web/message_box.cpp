// A message box is the browser's alert: modal for the page, with one OK button and no icon.
#include "platform/src/backend.h"

#include <emscripten.h>

EM_JS(void, ShowAlert, (const char *caption, const char *text), {
    alert(UTF8ToString(caption) + "\n\n" + UTF8ToString(text));
});

int BackendShowMessageBox(const char *caption, const char *text, BackendIcon)
{
    ShowAlert(caption, text);
    return 1;
}
