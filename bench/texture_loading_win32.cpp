// How long loading a texture takes in the 32-bit Windows build, run under Wine: LoadTargaImage
// against the floor, one fread of the pixels and a plain swap loop (ReadAndSwap), built with the
// program's own compiler and flags. Google Benchmark has no MinGW build here, so the loads are
// timed by hand: the files are written to the working directory, then every round loads each file
// once with each, in turns that alternate which goes first. Prints one line a loader and file:
//   LOADER/FILE MEDIAN_NS LOW_NS HIGH_NS ROUNDS
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/texture_files.h"
#include "image/targa_image.h"

namespace {

const int ROUNDS = 41;

uint8_t *LoadWithReader(const TextureFile &texture)
{
    TargaImage image{};
    return LoadTargaImage(texture.path.c_str(), &image) ? image.pixels : nullptr;
}

using Loader = uint8_t *(*)(const TextureFile &);

struct NamedLoader {
    const char *name;
    Loader load;
};

const NamedLoader LOADERS[] = {{"LoadTargaImage", LoadWithReader}, {"fread_swap", ReadAndSwap}};

// Nanoseconds for one load, or a negative number when it failed.
double TimeLoad(Loader load, const TextureFile &texture)
{
    const auto start = std::chrono::steady_clock::now();
    uint8_t *pixels = load(texture);
    const auto end = std::chrono::steady_clock::now();
    if (pixels == nullptr)
        return -1;
    std::free(pixels);
    return std::chrono::duration<double, std::nano>(end - start).count();
}

}  // namespace

int main()
{
    std::vector<TextureFile> textures = BenchTextures();
    for (TextureFile &texture : textures) {
        texture.path = texture.name + ".tga";
        if (!WriteTextureFile(texture)) {
            std::perror(texture.path.c_str());
            return 1;
        }
    }
    int status = 0;
    for (const TextureFile &texture : textures) {
        std::vector<double> times[2];
        // One round unmeasured, to bring the file into the cache.
        for (int round = -1; round < ROUNDS && status == 0; ++round) {
            for (int turn = 0; turn < 2; ++turn) {
                const int which = (round + turn) % 2 == 0 ? 0 : 1;
                const double time = TimeLoad(LOADERS[which].load, texture);
                if (time < 0) {
                    std::fprintf(stderr, "%s failed on %s\n", LOADERS[which].name, texture.path.c_str());
                    status = 1;
                } else if (round >= 0) {
                    times[which].push_back(time);
                }
            }
        }
        for (int which = 0; which < 2 && status == 0; ++which) {
            std::vector<double> &sample = times[which];
            std::sort(sample.begin(), sample.end());
            std::printf("%s/%s %.0f %.0f %.0f %d\n", LOADERS[which].name, texture.name.c_str(),
                        sample[sample.size() / 2], sample.front(), sample.back(), ROUNDS);
        }
    }
    for (const TextureFile &texture : textures)
        std::remove(texture.path.c_str());
    return status;
}
