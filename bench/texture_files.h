// The pictures the texture-loading benchmarks read, and the floor they are held against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TextureFile {
    std::string name;
    int width;
    int height;
    int bitsPerPixel;
    std::string path;
};

// rgb24_256, rgb24_1024, rgb24_2048 and rgba32_2048, with no path yet.
std::vector<TextureFile> BenchTextures();

// Writes a picture with some variety in it to texture->path: bottom-left origin, no ID, no
// colour map.
bool WriteTextureFile(const TextureFile &texture);

// The least a reader of these files has to do: open, one fread of the pixels into a new block,
// red and blue swapped in a plain loop, close. Returns the block (released with free()) or NULL.
uint8_t *ReadAndSwap(const TextureFile &texture);
