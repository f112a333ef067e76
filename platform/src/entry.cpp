#include <windows.h>

int main()
{
    // The program reads no command line. The windowing system stays up across window
    // re-creations and ends with the process. Shutting it down here would unload the GL driver
    // first, and the leak checker could no longer tell the driver's own leftovers from ours.
    char commandLine[] = "";
    return WinMain(GetModuleHandleA(NULL), NULL, commandLine, SW_SHOWDEFAULT);
}
