#include "bench/frame/swap_report.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const unsigned GL_RENDERER_NAME = 0x1F01;
const unsigned GL_VERSION_NAME = 0x1F02;
const int64_t NANOSECONDS_PER_MILLISECOND = 1000000;

int reportFile = -1;
int64_t reportPeriod = 0;
int64_t nextReport = 0;
uint64_t swapCount = 0;
unsigned long lastWindow = 0;
volatile uint64_t *tally = nullptr;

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

// The strings tell which OpenGL the frames were drawn with.
void WriteRenderer(GetStringFunction getString)
{
    if (!getString)
        return;
    const unsigned char *renderer = getString(GL_RENDERER_NAME);
    const unsigned char *version = getString(GL_VERSION_NAME);
    WriteLine("renderer %s", renderer ? reinterpret_cast<const char *>(renderer) : "?");
    WriteLine("version %s", version ? reinterpret_cast<const char *>(version) : "?");
}

// The file is shared by every process that preloads the counter (Wine's helpers too): it is
// only grown, never cut, and written by the process that swaps.
void OpenTally(const char *path)
{
    int file = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0)
        return;
    struct stat status;
    if (fstat(file, &status) == 0 && (status.st_size >= static_cast<off_t>(sizeof *tally) ||
                                      ftruncate(file, sizeof *tally) == 0)) {
        void *mapped = mmap(nullptr, sizeof *tally, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        if (mapped != MAP_FAILED)
            tally = static_cast<volatile uint64_t *>(mapped);
    }
    close(file);
}

__attribute__((constructor)) void OpenReport()
{
    const char *tallyPath = getenv("SWAP_COUNTER_TALLY");
    if (tallyPath)
        OpenTally(tallyPath);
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

void CountSwap(unsigned long window, GetStringLookUp lookUp)
{
    int64_t now = MonotonicNow();
    ++swapCount;
    if (tally)
        *tally = swapCount;
    if (swapCount == 1) {
        WriteRenderer(lookUp());
        nextReport = now;
    }
    if (window != lastWindow) {
        lastWindow = window;
        // Heap in use rather than resident size: it tells a leak from pages kept for reuse.
        struct mallinfo2 heap = mallinfo2();
        WriteLine("window %lu %llu %lld %zu", window, static_cast<unsigned long long>(swapCount),
                  static_cast<long long>(now), heap.uordblks + heap.hblkhd);
    }
    if (reportPeriod > 0 && now >= nextReport) {
        WriteLine("swaps %llu %lld", static_cast<unsigned long long>(swapCount), static_cast<long long>(now));
        nextReport += reportPeriod;
        if (nextReport <= now)
            nextReport = now + reportPeriod;
    }
}
