// Writes uncompressed TGA files for tests that feed the program's reader a texture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Type 2 at 24 or 32 bits per pixel from red-green-blue(-alpha) pixels, or type 3 at 8 bits
// from grey ones; bottom row first, as the reader delivers them. Stored with a bottom-left
// origin, no image ID and no colour map. False when the file cannot be written or the pixel
// count does not match.
bool WriteTargaFile(const std::string &path, int bitsPerPixel, int width, int height,
                    const std::vector<uint8_t> &pixels);
