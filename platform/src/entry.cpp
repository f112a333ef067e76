#include <windows.h>

#include <string>

namespace {

// Win32 hands WinMain the command line after the program name, as one string.
std::string CommandLineAfterProgram(int argc, char **argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (i > 1)
            commandLine += ' ';
        if (argument.empty() || argument.find_first_of(" \t") != std::string::npos)
            commandLine += '"' + argument + '"';
        else
            commandLine += argument;
    }
    return commandLine;
}

}  // namespace

int main(int argc, char **argv)
{
    std::string commandLine = CommandLineAfterProgram(argc, argv);
    // Video stays up across window re-creations and ends with the process. Shutting SDL down
    // here would unload the GL driver first, and the leak checker could no longer tell the
    // driver's own leftovers from ours.
    return WinMain(GetModuleHandleA(NULL), NULL, &commandLine[0], SW_SHOWDEFAULT);
}
