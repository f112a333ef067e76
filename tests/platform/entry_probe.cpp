// A program on the stand-in's entry: prints what WinMain was given and exits with the status
// ENTRY_STATUS names.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd)
{
    printf("[%s] module=%d previous=%d show=%d\n", lpCmdLine, hInstance == GetModuleHandleA(NULL),
           hPrevInstance == NULL, nShowCmd == SW_SHOWDEFAULT);
    return atoi(getenv("ENTRY_STATUS"));
}
