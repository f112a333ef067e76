// How long loading a texture takes: LoadTargaImage against stb_image's stbi_load of the same
// files, and against the floor, one fread of the pixels and a plain swap loop. Built for Linux
// and, with the program's compiler and flags, for 32-bit Windows (run under Wine), so the loads
// are timed by hand: Google Benchmark has no MinGW build here. The files are written to the
// working directory; then every round loads each file once with each loader, in an order
// shuffled anew each round, so that no loader always follows the same other one. The floor runs
// twice a round, the second time as fread_swap_copy: the two are the control pair, whose ratio
// shows how far a ratio of two loaders can be trusted. Prints one line a loader and file, with
// the nanoseconds of each round:
//   LOADER/FILE NS...
// bench/frame/bench_table.py takes the ratios and holds them against their targets.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "image/targa_image.h"
#include "tests/support/targa_file.h"

namespace {

const int ROUNDS = 61;
const long HEADER_SIZE = 18;

struct TextureFile {
    const char *name;
    int width;
    int height;
    int bitsPerPixel;
};

const TextureFile TEXTURES[] = {
    {"rgb24_256", 256, 256, 24},
    {"rgb24_1024", 1024, 1024, 24},
    {"rgb24_2048", 2048, 2048, 24},
    {"rgba32_2048", 2048, 2048, 32},
};

std::string PathOf(const TextureFile &texture)
{
    return std::string(texture.name) + ".tga";
}

std::size_t PixelBytes(const TextureFile &texture)
{
    return static_cast<std::size_t>(texture.width) * texture.height * (texture.bitsPerPixel / 8);
}

// A picture with some variety in it, bottom-left origin, no ID, no colour map.
bool WriteTextureFile(const TextureFile &texture)
{
    const int bytesPerPixel = texture.bitsPerPixel / 8;
    std::vector<uint8_t> pixels;
    for (int y = 0; y < texture.height; ++y) {
        for (int x = 0; x < texture.width; ++x) {
            for (int channel = 0; channel < bytesPerPixel; ++channel)
                pixels.push_back(static_cast<uint8_t>(x * (channel + 1) + y * (3 - channel) + (x ^ y)));
        }
    }
    const TargaHeader header = TargaPicture(2, static_cast<uint16_t>(texture.width),
                                            static_cast<uint16_t>(texture.height),
                                            static_cast<uint8_t>(texture.bitsPerPixel), bytesPerPixel == 4 ? 8 : 0);
    return WriteFileBytes(PathOf(texture), TargaFileBytes(header, pixels));
}

// Each returns the pixels (released with free()) or NULL.
void *LoadWithReader(const TextureFile &texture)
{
    TargaImage image{};
    return LoadTargaImage(PathOf(texture).c_str(), &image) ? image.pixels : nullptr;
}

void *LoadWithStbImage(const TextureFile &texture)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    return stbi_load(PathOf(texture).c_str(), &width, &height, &channels, 0);
}

// The least a reader of these files has to do: open, one fread of the pixels into a new block,
// red and blue swapped in a plain loop, close.
void *ReadAndSwap(const TextureFile &texture)
{
    const std::size_t size = PixelBytes(texture);
    const std::size_t bytesPerPixel = static_cast<std::size_t>(texture.bitsPerPixel / 8);
    std::FILE *file = std::fopen(PathOf(texture).c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    uint8_t *block = static_cast<uint8_t *>(std::malloc(size));
    const bool read = block != nullptr && std::fseek(file, HEADER_SIZE, SEEK_SET) == 0 &&
                      std::fread(block, 1, size, file) == size;
    std::fclose(file);
    if (!read) {
        std::free(block);
        return nullptr;
    }
    for (std::size_t at = 0; at + 2 < size; at += bytesPerPixel)
        std::swap(block[at], block[at + 2]);
    return block;
}

struct Loader {
    const char *name;
    void *(*load)(const TextureFile &);
};

const Loader LOADERS[] = {{"LoadTargaImage", LoadWithReader}, {"fread_swap", ReadAndSwap},
                          {"fread_swap_copy", ReadAndSwap}, {"stbi_load", LoadWithStbImage}};
const int LOADER_COUNT = sizeof LOADERS / sizeof LOADERS[0];

// Nanoseconds for one load, or a negative number when it failed.
double TimeLoad(const Loader &loader, const TextureFile &texture)
{
    const auto start = std::chrono::steady_clock::now();
    void *pixels = loader.load(texture);
    const auto end = std::chrono::steady_clock::now();
    if (pixels == nullptr)
        return -1;
    std::free(pixels);
    return std::chrono::duration<double, std::nano>(end - start).count();
}

}  // namespace

int main()
{
    int status = 0;
    for (const TextureFile &texture : TEXTURES) {
        if (!WriteTextureFile(texture)) {
            std::perror(PathOf(texture).c_str());
            status = 1;
        }
    }
    std::minstd_rand shuffler;
    for (const TextureFile &texture : TEXTURES) {
        std::vector<double> times[LOADER_COUNT];
        int order[LOADER_COUNT];
        for (int which = 0; which < LOADER_COUNT; ++which)
            order[which] = which;
        // Round -1 is not counted: it brings the file into the cache.
        for (int round = -1; round < ROUNDS && status == 0; ++round) {
            std::shuffle(order, order + LOADER_COUNT, shuffler);
            for (int which : order) {
                const double time = TimeLoad(LOADERS[which], texture);
                if (time < 0) {
                    std::fprintf(stderr, "%s failed on %s\n", LOADERS[which].name, PathOf(texture).c_str());
                    status = 1;
                } else if (round >= 0) {
                    times[which].push_back(time);
                }
            }
        }
        for (int which = 0; which < LOADER_COUNT && status == 0; ++which) {
            std::printf("%s/%s", LOADERS[which].name, texture.name);
            for (double time : times[which])
                std::printf(" %.0f", time);
            std::printf("\n");
        }
    }
    for (const TextureFile &texture : TEXTURES)
        std::remove(PathOf(texture).c_str());
    return status;
}
