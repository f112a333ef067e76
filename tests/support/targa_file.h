// The one TGA writer of the C++ tests: any header, well-formed or not, laid out as a file, and
// uncompressed pictures written as files for tests that feed the program's reader a texture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TargaHeader {
    uint8_t idLength;
    uint8_t colourMapType;
    uint8_t imageType;
    uint16_t colourMapFirst;
    uint16_t colourMapLength;
    uint8_t colourMapEntrySize;
    uint16_t xOrigin;
    uint16_t yOrigin;
    uint16_t width;
    uint16_t height;
    uint8_t bitsPerPixel;
    uint8_t descriptor;
};

// A header with no image ID and no colour map at the origin (0, 0).
TargaHeader TargaPicture(uint8_t imageType, uint16_t width, uint16_t height, uint8_t bitsPerPixel,
                         uint8_t descriptor = 0);

// The header's 18 bytes, little-endian, followed by whatever the file holds after them.
std::vector<uint8_t> TargaFileBytes(const TargaHeader &header, const std::vector<uint8_t> &rest);

// Writes the bytes as the whole file; false when it cannot be written.
bool WriteFileBytes(const std::string &path, const std::vector<uint8_t> &bytes);

// Type 2 at 24 or 32 bits per pixel from red-green-blue(-alpha) pixels, or type 3 at 8 bits
// from grey ones; bottom row first, as the reader delivers them. Stored with a bottom-left
// origin, no image ID and no colour map. False when the file cannot be written or the pixel
// count does not match.
bool WriteTargaFile(const std::string &path, int bitsPerPixel, int width, int height,
                    const std::vector<uint8_t> &pixels);
