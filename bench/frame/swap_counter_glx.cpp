// Counts the frames Wine presents, for velta.exe and its Win32 peer: preloaded into Wine's 32-bit
// process, it stands in front of glXSwapBuffers, which Wine presents every frame with. Wine loads
// libGL itself and looks the swap up by name, through dlsym or through glXGetProcAddressARB (which
// it finds with dlsym): so the counter answers those look-ups. A stand-in for dlsym cannot serve
// RTLD_NEXT for its callers, so this one is for Wine only, which asks for none.
#include "bench/frame/swap_report.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace {

using SwapBuffersFunction = void (*)(void *, unsigned long);
using GetProcAddressFunction = void *(*)(const unsigned char *);
using DlsymFunction = void *(*)(void *, const char *);

SwapBuffersFunction realSwapBuffers = nullptr;
GetProcAddressFunction realGetProcAddress = nullptr;

GetStringFunction LookUpGetString()
{
    const char *name = "glGetString";
    void *getString = realGetProcAddress ? realGetProcAddress(reinterpret_cast<const unsigned char *>(name))
                                         : dlsym(RTLD_DEFAULT, name);
    return reinterpret_cast<GetStringFunction>(getString);
}

void CountedSwapBuffers(void *display, unsigned long drawable)
{
    realSwapBuffers(display, drawable);
    CountSwap(drawable, LookUpGetString);
}

void *Answer(const char *name, void *found);

void *CountingGetProcAddress(const unsigned char *name)
{
    return Answer(reinterpret_cast<const char *>(name), realGetProcAddress(name));
}

// What a look-up by name returns: the counting functions in place of the real ones, which are kept.
void *Answer(const char *name, void *found)
{
    if (found == nullptr)
        return nullptr;
    if (std::strcmp(name, "glXSwapBuffers") == 0) {
        realSwapBuffers = reinterpret_cast<SwapBuffersFunction>(found);
        return reinterpret_cast<void *>(CountedSwapBuffers);
    }
    if (std::strcmp(name, "glXGetProcAddressARB") == 0 || std::strcmp(name, "glXGetProcAddress") == 0) {
        realGetProcAddress = reinterpret_cast<GetProcAddressFunction>(found);
        return reinterpret_cast<void *>(CountingGetProcAddress);
    }
    return found;
}

}  // namespace

extern "C" void *dlsym(void *handle, const char *name) noexcept
{
    // The C library's own, by the version it has had since it took dlsym over from libdl.
    static const auto realDlsym = reinterpret_cast<DlsymFunction>(dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34"));
    if (!realDlsym)
        abort();
    return Answer(name, realDlsym(handle, name));
}
