/*
 * Lays out a TGA header and its pixel data as bytes and writes them to disk. WriteTargaFile checks
 * its input, turns the pixels into the stored order, takes a header from TargaPicture and passes
 * both through TargaFileBytes to WriteFileBytes. The lower functions check no field, so malformed
 * headers can be built with them.
 */
#include "tests/support/targa_file.h"

#include <cstddef>
#include <cstdio>
#include <utility>

namespace {

void Append16(std::vector<uint8_t> *bytes, uint16_t value)
{
    // Low byte first, whatever the machine's own order: 0x0102 is stored as 02 01.
    bytes->push_back(static_cast<uint8_t>(value & 0xff));
    bytes->push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

TargaHeader TargaPicture(uint8_t imageType, uint16_t width, uint16_t height, uint8_t bitsPerPixel,
                         uint8_t descriptor)
{
    return {0, 0, imageType, 0, 0, 0, 0, 0, width, height, bitsPerPixel, descriptor};
}

std::vector<uint8_t> TargaFileBytes(const TargaHeader &header, const std::vector<uint8_t> &rest)
{
    // Built field by field, since the struct in memory may hold padding that the file format does
    // not have.
    std::vector<uint8_t> bytes = {header.idLength, header.colourMapType, header.imageType};
    Append16(&bytes, header.colourMapFirst);
    Append16(&bytes, header.colourMapLength);
    bytes.push_back(header.colourMapEntrySize);
    Append16(&bytes, header.xOrigin);
    Append16(&bytes, header.yOrigin);
    Append16(&bytes, header.width);
    Append16(&bytes, header.height);
    bytes.push_back(header.bitsPerPixel);
    bytes.push_back(header.descriptor);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

bool WriteFileBytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // An empty vector's data() may be NULL, which fwrite must not get.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write; a
    // failed flush also counts as failure.
    return std::fclose(file) == 0 && written;
}

bool WriteTargaFile(const std::string &path, int bitsPerPixel, int width, int height,
                    const std::vector<uint8_t> &pixels)
{
    const int bytesPerPixel = bitsPerPixel / 8;
    // The sizes must fit the header's 16-bit fields. A 2x2 picture at 24 bits needs exactly 12
    // bytes; a zero width or height passes with no pixels.
    if ((bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32) || width < 0 || width > 0xffff ||
        height < 0 || height > 0xffff ||
        pixels.size() != static_cast<std::size_t>(width) * height * bytesPerPixel)
        return false;
    // TGA stores blue before red.
    std::vector<uint8_t> stored(pixels);
    // Grey has no channels to swap. The size check above keeps offset + 2 inside the vector.
    if (bytesPerPixel >= 3) {
        for (std::size_t offset = 0; offset < stored.size(); offset += bytesPerPixel)
            std::swap(stored[offset], stored[offset + 2]);
    }
    // Bottom-left origin, with the alpha bits counted in the descriptor.
    const TargaHeader header = TargaPicture(bitsPerPixel == 8 ? 3 : 2, static_cast<uint16_t>(width),
                                            static_cast<uint16_t>(height), static_cast<uint8_t>(bitsPerPixel),
                                            bitsPerPixel == 32 ? 8 : 0);
    return WriteFileBytes(path, TargaFileBytes(header, stored));
}
