#include "platform/src/web/events.h"

#include <stdlib.h>

int main()
{
    // The program reads no command line. Its status goes through exit(): a main that has waited
    // for the browser returns to no one who would pass it on.
    char commandLine[] = "";
    int status = WinMain(GetModuleHandleA(NULL), NULL, commandLine, SW_SHOWDEFAULT);
    StopListeningToPage();
    exit(status);
}
