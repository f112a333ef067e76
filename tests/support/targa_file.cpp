#include "tests/support/targa_file.h"

#include <cstddef>
#include <cstdio>
#include <utility>

bool WriteTargaFile(const std::string &path, int bitsPerPixel, int width, int height,
                    const std::vector<uint8_t> &pixels)
{
    const int bytesPerPixel = bitsPerPixel / 8;
    if ((bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32) || width < 0 ||
        height < 0 || pixels.size() != static_cast<std::size_t>(width) * height * bytesPerPixel)
        return false;
    const uint8_t imageType = bitsPerPixel == 8 ? 3 : 2;
    // Bottom-left origin, with the alpha bits counted in the descriptor.
    const uint8_t descriptor = bitsPerPixel == 32 ? 8 : 0;
    const uint8_t header[18] = {
        0, 0, imageType,
        0, 0, 0, 0, 0,
        0, 0, 0, 0,
        static_cast<uint8_t>(width & 0xff), static_cast<uint8_t>(width >> 8),
        static_cast<uint8_t>(height & 0xff), static_cast<uint8_t>(height >> 8),
        static_cast<uint8_t>(bitsPerPixel), descriptor,
    };
    // TGA stores blue before red.
    std::vector<uint8_t> stored(pixels);
    if (bytesPerPixel >= 3) {
        for (std::size_t offset = 0; offset < stored.size(); offset += bytesPerPixel)
            std::swap(stored[offset], stored[offset + 2]);
    }
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // A picture without pixels has no block to write, and fwrite takes no null pointer.
    const bool written = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
                         (stored.empty() ||
                          std::fwrite(stored.data(), 1, stored.size(), file) == stored.size());
    return std::fclose(file) == 0 && written;
}
