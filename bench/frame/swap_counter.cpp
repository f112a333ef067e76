// Counts the frames a program presents, for the frame-rate, start-up and memory benchmarks.
// Preloaded (LD_PRELOAD) into the program or its peer, on Linux or under Wine alike, it stands in
// front of glXSwapBuffers, which SDL2 on X11 and Wine both present every frame with, and of
// eglSwapBuffers, which SDL2 on Wayland presents with, so that each is measured the same way and
// none is changed. They load libGL or libEGL themselves and look the swap up by name, through dlsym
// or through glXGetProcAddressARB (which they find with dlsym): so the counter answers those
// look-ups. It appends lines to the file named by SWAP_COUNTER_FILE:
//   exec NS                  the launcher's clock just before it started the program, from
//                            SWAP_COUNTER_EXEC_NS
//   renderer TEXT            the OpenGL renderer string, at the first swap
//   version TEXT             the OpenGL version string, at the first swap
//   window ID SWAPS NS HEAP  the first swap into each drawable (a new one after every
//                            re-creation), with the bytes the C library's heap has handed out
//   swaps SWAPS NS           the first swap after every SWAP_COUNTER_PERIOD_MS milliseconds
// SWAPS counts the swaps so far, this one included. NS is CLOCK_MONOTONIC in nanoseconds, read
// when the real swap has returned, i.e. when the frame has been handed to the X server or the
// Wayland compositor.
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using SwapBuffersFunction = void (*)(void *, unsigned long);
using EglSwapBuffersFunction = unsigned (*)(void *, void *);
using GetProcAddressFunction = void *(*)(const unsigned char *);
using DlsymFunction = void *(*)(void *, const char *);
using GetStringFunction = const unsigned char *(*)(unsigned);

const unsigned GL_RENDERER_NAME = 0x1F01;
const unsigned GL_VERSION_NAME = 0x1F02;
const int64_t NANOSECONDS_PER_MILLISECOND = 1000000;

int reportFile = -1;
int64_t reportPeriod = 0;
int64_t nextReport = 0;
uint64_t swapCount = 0;
unsigned long lastDrawable = 0;
SwapBuffersFunction realSwapBuffers = nullptr;
EglSwapBuffersFunction realEglSwapBuffers = nullptr;
GetProcAddressFunction realGetProcAddress = nullptr;

int64_t MonotonicNow()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

__attribute__((format(printf, 1, 2))) void WriteLine(const char *format, ...)
{
    if (reportFile < 0)
        return;
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(line, sizeof line - 1, format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    if (length > static_cast<int>(sizeof line) - 2)
        length = static_cast<int>(sizeof line) - 2;
    line[length] = '\n';
    // One write a line, so that a reader never sees half of one.
    if (write(reportFile, line, static_cast<size_t>(length) + 1) < 0)
        reportFile = -1;
}

// The strings tell which OpenGL the frames were drawn with; the context is current here.
void WriteRenderer()
{
    auto getString = reinterpret_cast<GetStringFunction>(
        realGetProcAddress ? realGetProcAddress(reinterpret_cast<const unsigned char *>("glGetString"))
                           : dlsym(RTLD_DEFAULT, "glGetString"));
    if (!getString)
        return;
    const unsigned char *renderer = getString(GL_RENDERER_NAME);
    const unsigned char *version = getString(GL_VERSION_NAME);
    WriteLine("renderer %s", renderer ? reinterpret_cast<const char *>(renderer) : "?");
    WriteLine("version %s", version ? reinterpret_cast<const char *>(version) : "?");
}

void CountSwap(unsigned long drawable)
{
    int64_t now = MonotonicNow();
    ++swapCount;
    if (swapCount == 1) {
        WriteRenderer();
        nextReport = now;
    }
    if (drawable != lastDrawable) {
        lastDrawable = drawable;
        // Heap in use rather than resident size: it tells a leak from pages kept for reuse.
        struct mallinfo2 heap = mallinfo2();
        WriteLine("window %lu %llu %lld %zu", drawable, static_cast<unsigned long long>(swapCount),
                  static_cast<long long>(now), heap.uordblks + heap.hblkhd);
    }
    if (reportPeriod > 0 && now >= nextReport) {
        WriteLine("swaps %llu %lld", static_cast<unsigned long long>(swapCount), static_cast<long long>(now));
        nextReport += reportPeriod;
        if (nextReport <= now)
            nextReport = now + reportPeriod;
    }
}

void CountedSwapBuffers(void *display, unsigned long drawable)
{
    realSwapBuffers(display, drawable);
    CountSwap(drawable);
}

unsigned CountedEglSwapBuffers(void *display, void *surface)
{
    unsigned result = realEglSwapBuffers(display, surface);
    CountSwap(reinterpret_cast<uintptr_t>(surface));
    return result;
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
    if (std::strcmp(name, "eglSwapBuffers") == 0) {
        realEglSwapBuffers = reinterpret_cast<EglSwapBuffersFunction>(found);
        return reinterpret_cast<void *>(CountedEglSwapBuffers);
    }
    if (std::strcmp(name, "glXGetProcAddressARB") == 0 || std::strcmp(name, "glXGetProcAddress") == 0) {
        realGetProcAddress = reinterpret_cast<GetProcAddressFunction>(found);
        return reinterpret_cast<void *>(CountingGetProcAddress);
    }
    return found;
}

__attribute__((constructor)) void OpenReport()
{
    const char *path = getenv("SWAP_COUNTER_FILE");
    if (!path)
        return;
    reportFile = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const char *period = getenv("SWAP_COUNTER_PERIOD_MS");
    if (period)
        reportPeriod = atoll(period) * NANOSECONDS_PER_MILLISECOND;
    const char *execTime = getenv("SWAP_COUNTER_EXEC_NS");
    if (execTime)
        WriteLine("exec %s", execTime);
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
