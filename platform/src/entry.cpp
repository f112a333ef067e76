#include <windows.h>

#include <stdio.h>
#include <string.h>

namespace {

const char USAGE[] =
    "Usage: velta [--help | --version]\n"
    "\n"
    "VELTA opens one window and shows a cube with the picture qor.tga on each of its six\n"
    "faces. It reads qor.tga from the folder it is started in; installed, the velta command\n"
    "takes the picture installed with it where that folder holds none. The cube starts still,\n"
    "its front face towards you; the arrow keys set it spinning.\n"
    "\n"
    "Keys:\n"
    "  Up, Down      spin faster upwards or downwards, more while held\n"
    "  Left, Right   spin faster to the left or to the right, more while held\n"
    "  L             switch the light on or off\n"
    "  F1            destroy the window and create it again\n"
    "  Escape        end the program (closing the window ends it too)\n"
    "\n"
    "Options:\n"
    "  --help        show this text and end\n"
    "  --version     show the version and end\n"
    "Any other argument is ignored.\n"
    "\n"
    "The manual page tells the rest: man velta\n";

// A Linux user's two questions, answered before anything of the window's starts, so that they
// need no display. 1 when one was asked.
int AnswerQuestion(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--help") == 0) {
            fputs(USAGE, stdout);
            return 1;
        }
        if (strcmp(argv[i], "--version") == 0) {
            puts("velta " VELTA_VERSION);
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (AnswerQuestion(argc, argv))
        return 0;
    // WinMain reads no command line, as on Windows, so every other argument is ignored. The
    // windowing system stays up across window re-creations and ends with the process. Shutting it
    // down here would unload the GL driver first, and the leak checker could no longer tell the
    // driver's own leftovers from ours.
    char commandLine[] = "";
    return WinMain(GetModuleHandleA(NULL), NULL, commandLine, SW_SHOWDEFAULT);
}
