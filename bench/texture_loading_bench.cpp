// How long loading a texture takes: LoadTargaImage against stb_image's stbi_load of the same
// files, and against the floor, one fread of the pixels and a plain swap loop (ReadAndSwap).
// The files are written to a temporary folder at start; bench/frame/bench_table.py takes the
// ratios and holds them against their targets.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include "bench/texture_files.h"
#include "image/targa_image.h"

namespace {

void LoadWithReader(benchmark::State &state, const TextureFile *texture)
{
    for (auto _ : state) {
        TargaImage image{};
        if (!LoadTargaImage(texture->path.c_str(), &image)) {
            state.SkipWithError("LoadTargaImage refused the file");
            return;
        }
        benchmark::DoNotOptimize(image.pixels);
        std::free(image.pixels);
    }
}

void LoadWithStbImage(benchmark::State &state, const TextureFile *texture)
{
    for (auto _ : state) {
        int width = 0;
        int height = 0;
        int channels = 0;
        stbi_uc *pixels = stbi_load(texture->path.c_str(), &width, &height, &channels, 0);
        if (pixels == nullptr) {
            state.SkipWithError("stbi_load refused the file");
            return;
        }
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

void LoadWithFloor(benchmark::State &state, const TextureFile *texture)
{
    for (auto _ : state) {
        uint8_t *pixels = ReadAndSwap(*texture);
        if (pixels == nullptr) {
            state.SkipWithError("fread came short");
            return;
        }
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    std::string folder = (std::filesystem::temp_directory_path() / "texture_bench.XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("texture_loading_bench: mkdtemp");
        return 1;
    }
    std::vector<TextureFile> textures = BenchTextures();
    for (TextureFile &texture : textures) {
        texture.path = folder + "/" + texture.name + ".tga";
        if (!WriteTextureFile(texture)) {
            std::perror(texture.path.c_str());
            std::filesystem::remove_all(folder);
            return 1;
        }
    }

    // Repetitions in random order, so that a slow spell of a shared machine spreads over all
    // loaders instead of falling on one; any of these can be overridden on the command line.
    std::vector<char *> arguments = {argv[0]};
    std::string repetitions = "--benchmark_repetitions=9";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    arguments.push_back(repetitions.data());
    arguments.push_back(interleaving.data());
    arguments.push_back(aggregates.data());
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int argumentCount = static_cast<int>(arguments.size());
    benchmark::Initialize(&argumentCount, arguments.data());

    for (const TextureFile &texture : textures) {
        benchmark::RegisterBenchmark(("LoadTargaImage/" + texture.name).c_str(), LoadWithReader, &texture)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("fread_swap/" + texture.name).c_str(), LoadWithFloor, &texture)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("stbi_load/" + texture.name).c_str(), LoadWithStbImage, &texture)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
