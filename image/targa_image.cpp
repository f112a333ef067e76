#include "image/targa_image.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

const uint8_t TYPE_TRUE_COLOUR = 2;
const uint8_t TYPE_GREY = 3;
const uint8_t COLOUR_MAP_PRESENT = 1;
const long HEADER_SIZE = 18;

const uint8_t DESCRIPTOR_ALPHA_BITS = 0x0f;
const uint8_t DESCRIPTOR_RIGHT_TO_LEFT = 0x10;
const uint8_t DESCRIPTOR_TOP_TO_BOTTOM = 0x20;
const uint8_t DESCRIPTOR_INTERLEAVING = 0xc0;

// A short read leaves the field as it was. Fields are little-endian, as is every host this runs on.
template <typename Field>
bool ReadField(std::FILE *file, Field *field)
{
    Field value;
    if (std::fread(&value, sizeof value, 1, file) != 1)
        return false;
    *field = value;
    return true;
}

bool IsAcceptedDepth(uint8_t imageType, uint8_t bitsPerPixel)
{
    if (imageType == TYPE_TRUE_COLOUR)
        return bitsPerPixel == 24 || bitsPerPixel == 32;
    return bitsPerPixel == 8;
}

bool IsAcceptedDescriptor(uint8_t descriptor, uint8_t bitsPerPixel)
{
    if (descriptor & DESCRIPTOR_INTERLEAVING)
        return false;
    const uint8_t alphaBits = descriptor & DESCRIPTOR_ALPHA_BITS;
    return alphaBits == 0 || (bitsPerPixel == 32 && alphaBits == 8);
}

bool IsColourMapEntrySize(uint8_t bits)
{
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// The file keeps blue-green-red: OpenGL wants red first.
void SwapRedAndBlue(uint8_t *pixels, std::size_t size, std::size_t bytesPerPixel)
{
    for (std::size_t at = 0; at + 2 < size; at += bytesPerPixel)
        std::swap(pixels[at], pixels[at + 2]);
}

// Brings the rows into bottom-first, left-to-right order.
void Reorient(uint8_t descriptor, std::size_t width, std::size_t height, std::size_t bytesPerPixel,
              uint8_t *block)
{
    const std::size_t rowSize = width * bytesPerPixel;
    if (descriptor & DESCRIPTOR_TOP_TO_BOTTOM) {
        for (std::size_t row = 0; row < height / 2; ++row) {
            uint8_t *lower = block + row * rowSize;
            std::swap_ranges(lower, lower + rowSize, block + (height - 1 - row) * rowSize);
        }
    }
    if (descriptor & DESCRIPTOR_RIGHT_TO_LEFT) {
        for (std::size_t row = 0; row < height; ++row) {
            uint8_t *line = block + row * rowSize;
            for (std::size_t column = 0; column < width / 2; ++column) {
                uint8_t *left = line + column * bytesPerPixel;
                std::swap_ranges(left, left + bytesPerPixel,
                                 line + (width - 1 - column) * bytesPerPixel);
            }
        }
    }
}

int ReadImage(std::FILE *file, TargaImage *image)
{
    // The colour map's first index and the picture's screen origin: read past, never used.
    int16_t sintBad = 0;
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint16_t colourMapLength = 0;
    uint8_t colourMapEntrySize = 0;
    uint8_t descriptor = 0;

    if (!ReadField(file, &idLength) || !ReadField(file, &colourMapType) ||
        !ReadField(file, &image->imageType))
        return 0;
    if (image->imageType != TYPE_TRUE_COLOUR && image->imageType != TYPE_GREY)
        return 0;
    if (colourMapType > COLOUR_MAP_PRESENT)
        return 0;

    if (!ReadField(file, &sintBad) || !ReadField(file, &colourMapLength) ||
        !ReadField(file, &colourMapEntrySize) || !ReadField(file, &sintBad) ||
        !ReadField(file, &sintBad))
        return 0;
    if (!ReadField(file, &image->width) || !ReadField(file, &image->height) ||
        !ReadField(file, &image->bitsPerPixel) || !ReadField(file, &descriptor))
        return 0;

    if (colourMapType == COLOUR_MAP_PRESENT && !IsColourMapEntrySize(colourMapEntrySize))
        return 0;
    if (image->width < 0 || image->height < 0)
        return 0;
    if (!IsAcceptedDepth(image->imageType, image->bitsPerPixel) ||
        !IsAcceptedDescriptor(descriptor, image->bitsPerPixel))
        return 0;

    // At most 65535 x 4 bytes of colour map and 32767 x 32767 x 4 bytes of pixels: neither
    // overflows its type.
    const long colourMapEntryBytes = (colourMapEntrySize + 7) / 8;
    const long colourMapSize =
        colourMapType == COLOUR_MAP_PRESENT ? colourMapLength * colourMapEntryBytes : 0;
    const long dataStart = HEADER_SIZE + idLength + colourMapSize;
    const std::size_t width = static_cast<std::size_t>(image->width);
    const std::size_t height = static_cast<std::size_t>(image->height);
    const std::size_t bytesPerPixel = image->bitsPerPixel / 8;
    const uint64_t imageSize = static_cast<uint64_t>(width * bytesPerPixel) * height;

    // A header must not make us allocate more than the file can fill.
    if (std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    const long fileLength = std::ftell(file);
    if (fileLength < dataStart || static_cast<uint64_t>(fileLength - dataStart) < imageSize)
        return 0;
    if (std::fseek(file, dataStart, SEEK_SET) != 0)
        return 0;

    // No larger than the file, so it fits a size_t.
    const std::size_t size = static_cast<std::size_t>(imageSize);
    uint8_t *block = static_cast<uint8_t *>(std::malloc(std::max<std::size_t>(size, 1)));
    if (block == nullptr)
        return 0;
    if (std::fread(block, 1, size, file) != size) {
        std::free(block);
        return 0;
    }
    if (bytesPerPixel > 1)
        SwapRedAndBlue(block, size, bytesPerPixel);
    Reorient(descriptor, width, height, bytesPerPixel, block);
    image->pixels = block;
    return 1;
}

} // namespace

int LoadTargaImage(const char *fileName, TargaImage *image)
{
    std::FILE *file = std::fopen(fileName, "rb");
    if (file == nullptr)
        return 0;
    // Unbuffered, so that the pixels go from the file into the block in one read. A buffered
    // stream reads the page before them on the seek and copies its tail first, which leaves the
    // kernel's copy into the block off alignment and a quarter slower.
    std::setvbuf(file, nullptr, _IONBF, 0);
    const int result = ReadImage(file, image);
    std::fclose(file);
    return result;
}
