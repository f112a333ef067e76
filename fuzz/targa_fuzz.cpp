// libFuzzer entry for the texture reader. The reader takes a file name, so every input is
// written to a temporary file of this process first. An accepted input must give a record that
// fits the file; every byte of its block is read, so that a short block shows as an overflow.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "image/targa_image.h"

namespace {

const std::size_t HEADER_SIZE = 18;

std::string inputPath;
// Where the block's bytes are summed to, so that reading them cannot be optimised away.
volatile unsigned pixelSum;

void RemoveInputFile()
{
    std::remove(inputPath.c_str());
}

bool WriteInput(const uint8_t *data, std::size_t size)
{
    std::FILE *file = std::fopen(inputPath.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

std::size_t BlockSize(const TargaImage &image)
{
    return std::size_t{static_cast<uint16_t>(image.width)} * static_cast<uint16_t>(image.height) *
           (image.bitsPerPixel / 8);
}

bool IsConsistent(const TargaImage &image, std::size_t fileSize)
{
    const bool trueColour =
        image.imageType == 2 && (image.bitsPerPixel == 24 || image.bitsPerPixel == 32);
    const bool grey = image.imageType == 3 && image.bitsPerPixel == 8;
    return (trueColour || grey) && image.width >= 0 && image.height >= 0 &&
           image.pixels != nullptr && HEADER_SIZE + BlockSize(image) <= fileSize;
}

} // namespace

// The 256 MiB limit per input counts the blocks AddressSanitizer keeps back after free(), 256 MiB
// by default; a smaller quarantine keeps a long run from tripping it.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=32";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const char *folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder != nullptr ? folder : "/tmp") + "/targa_fuzz.XXXXXX";
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        std::perror("targa_fuzz: mkstemp");
        std::abort();
    }
    close(descriptor);
    inputPath = pattern;
    std::atexit(RemoveInputFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    if (!WriteInput(data, size)) {
        std::perror("targa_fuzz: writing the input");
        std::abort();
    }
    TargaImage image{};
    if (LoadTargaImage(inputPath.c_str(), &image) == 0)
        return 0;
    if (!IsConsistent(image, size))
        std::abort();
    unsigned sum = 0;
    for (std::size_t i = 0; i < BlockSize(image); ++i)
        sum += image.pixels[i];
    pixelSum = sum;
    std::free(image.pixels);
    return 0;
}
